#include "app/main_window_playback.h"

#include "app/main_window.h"
#include "options/options_window.h"
#include "playback/progress_bar.h"
#include "platform/app_error.h"
#include "desktop/guarded.h"
#include "player/mpv/mpv_video_component.h"
#include "skin/accessible_parts.h"

#include <QAbstractSpinBox>
#include <QLabel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUrl>
#include <cmath>
#include <utility>

namespace {

// Keys typed into a text field are text, whichever window the field is in.
bool TypingText() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
        qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus))
        return true;
    auto* combo = qobject_cast<QComboBox*>(focus);
    return combo && combo->isEditable();
}

// "2:29", or "1:02:03" from an hour on.
QString ClockText(double seconds) {
    const qint64 total = std::isfinite(seconds) ? qint64(std::max(0.0, seconds)) : 0;
    const qint64 hours = total / 3600, minutes = total / 60 % 60, rest = total % 60;
    return hours > 0 ? QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QChar('0')).arg(rest, 2, 10, QChar('0'))
                     : QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QChar('0'));
}

}  // namespace

// The key itself is handled with the other keys of the window, so the entry
// reacts to it only while its menu is open.
void ShowKey(QAction* entry, QKeySequence key) {
    entry->setShortcut(key);
    entry->setShortcutContext(Qt::WidgetShortcut);
    entry->setShortcutVisibleInContextMenu(true);
}

// ---- MainWindow ----

void MainWindow::WirePlayback() {
    playbackWiring = new PlaybackWiring({*this, parts, skins, *player, model, browser, playbackState, programDir});
    playback = &playbackWiring->playback;
    playbackWiring->exitButton->action = [this] {
        playbackState.SetUserStartedPlay(true);
        ExitProgram();
    };
    playbackWiring->menuButton->action = [this] {
        playbackState.SetUserStartedPlay(true);
        QWidget* menuPlace = parts.menu;
        mainMenu->popup(pos() + menuPlace->pos() + QPoint(0, menuPlace->height()));
    };
}

HttpClient& MainWindow::Http() { return playbackWiring->http; }
const ServiceSettings& MainWindow::Services() { return playbackWiring->Services(); }
void MainWindow::PreviewVideo(const QString& address) { playbackWiring->PreviewItem(address); }
bool MainWindow::IsFullscreen() const { return playbackWiring->IsFullscreen(); }

bool MainWindow::PlaybackKeys(QKeyEvent* event) {
    if (event->type() != QEvent::KeyPress || TypingText()) return false;
    const bool onVideo = QApplication::focusWidget() == player;
    return RunPlayerCommand(PlayerKey(event->key(), event->modifiers(), onVideo));
}

bool MainWindow::RunPlayerCommand(PlayerCommand command) {
    switch (command) {
        case PlayerCommand::None: return false;
        case PlayerCommand::ToggleFullscreen: playbackWiring->fullscreen->Toggle(); return true;
        case PlayerCommand::LeaveFullscreen:
            // Every player leaves full screen on Esc.
            if (!IsFullscreen()) return false;
            playbackWiring->LeaveFullscreen();
            return true;
        case PlayerCommand::Quit: ExitProgram(); return true;
        default: return playbackWiring->Run(command);
    }
}

void MainWindow::PlayerFSCommand(const QString& command, const QString& args) {
    playback->PlayerFSCommand(command, args);
}

void MainWindow::BuildMainMenu() {
    QMenu* menu = mainMenu;
    // The list files (mainListFilesMenu) and the skins (skinMenu) are filled in by start-up.
    menu->clear();
    auto page = [this](OptionsPage which) { return [this, which] { emit optionsPageRequested(int(which)); }; };

    AddOpenEntries(menu);
    menu->addAction("Add URL Wizzard...", this, &MainWindow::ShowAddUrlWizard)->setObjectName("addUrlWizardAction");
    QMenu* list = mainListMenu;
    list->clear();
    menu->addMenu(list);
    list->addAction("&New List", this, [this] { RunGuarded([this] { CreateNewList(); }); })
        ->setObjectName("newListAction");
    list->addMenu(mainListFilesMenu);
    list->addAction("List Options...", this, page(OptionsPage::List))->setObjectName("listOptionsAction");
    list->addAction("Load Online List...", this, &MainWindow::ShowOnlineLists)->setObjectName("loadOnlineListAction");
    AddPlaylistEntries(list);
    list->addAction("Import web playlist...", this, &MainWindow::webPlaylistRequested)
        ->setObjectName("importWebPlaylistAction");

    QMenu* playerEntries = menu->addMenu("Player");
    playerEntries->setObjectName("playerSubmenu");
    QAction* play = playerEntries->addAction("Play", playbackWiring, &PlaybackWiring::PlayCommand);
    play->setObjectName("playMenuAction");
    ShowKey(play, KeyOf(PlayerCommand::PlayPause));
    playerEntries->addAction("Stop", playbackWiring, &PlaybackWiring::StopCommand)->setObjectName("stopMenuAction");
    // The everyday commands with their keys, so the keys can be found.
    const struct {
        const char* caption;
        const char* name;
        PlayerCommand command;
    } entries[] = {
        {"Next", "nextMenuAction", PlayerCommand::Next},
        {"Previous", "previousMenuAction", PlayerCommand::Previous},
        {"Forward 5 s", "forwardMenuAction", PlayerCommand::SeekForward5},
        {"Back 5 s", "backMenuAction", PlayerCommand::SeekBack5},
        {"Volume Up", "volumeUpMenuAction", PlayerCommand::VolumeUp},
        {"Volume Down", "volumeDownMenuAction", PlayerCommand::VolumeDown},
        {"Mute", "muteMenuAction", PlayerCommand::Mute},
    };
    for (const auto& entry : entries) {
        QAction* action = playerEntries->addAction(entry.caption, this,
                                                   [this, command = entry.command] { RunPlayerCommand(command); });
        action->setObjectName(entry.name);
        ShowKey(action, KeyOf(entry.command));
    }
    playerEntries->addSeparator();
    QAction* fullscreenEntry =
        playerEntries->addAction("Fullscreen", playbackWiring, &PlaybackWiring::EnterFullscreen);
    fullscreenEntry->setObjectName("fullscreenMenuAction");
    ShowKey(fullscreenEntry, KeyOf(PlayerCommand::ToggleFullscreen));

    menu->addAction("Search ", this, page(OptionsPage::SearchVideos));
    menu->addSeparator();
    QMenu* options = menu->addMenu("Options");
    options->addAction("General Options", this, page(OptionsPage::GeneralSettings));
    options->addAction("List Options...", this, page(OptionsPage::List));
    skinMenu->setTitle("Skin");
    menu->addMenu(skinMenu);
    menu->addAction("About...", this, page(OptionsPage::About));
    menu->addSeparator();
    QAction* exit = menu->addAction("Exit", this, &MainWindow::ExitProgram);
    exit->setObjectName("exitMenuAction");
    ShowKey(exit, KeyOf(PlayerCommand::Quit));
    // No "test" entry: the debugging command that emptied the list view is no
    // command for a user.
}

// ---- PlaybackWiring ----

PlaybackWiring::PlaybackWiring(const PlaybackWindow& window) : QObject(&window.window), window_(window) {
    setObjectName("playbackWiring");
    SkinParts& p = window.parts;
    connect(&window.browser, &ListBrowser::playRequested, this,
            [this](const QString& url, const QString& title) { PlayItem(url, title); });
    connect(&volume, &VolumeControl::changed, this, &PlaybackWiring::VolumeChanged);
    // A kept place is gone back to as soon as the engine has the file, before
    // its first picture.
    connect(&window.player, &Player::metadataChanged, this, &PlaybackWiring::ResumeIfKept);
    // A video watched to its end starts from the beginning next time.
    connect(&window.player, &Player::ended, this, [this] {
        const VideoComponent* video = window_.player.Video();
        if (video) Resume().Remember(window_.state.TrackUrl(), video->TotalTime(), video->TotalTime());
    });
    window.browser.playbackState = &window.state;
    window.skins.playerShowsVideo = [this] { return playback.playerLoaded && playback.ShowsPlayerMovie(); };
    connect(&window.player, &Player::FSCommand, this, [this](const QString& command, const QString& args) {
        RunGuarded([&] { playback.PlayerFSCommand(command, args); });
    });
    connect(&window.player, &Player::DoubleClicked, this, &PlaybackWiring::VideoDoubleClicked);
    // What plays, from the engine's own news. A new request plays once the
    // engine says something of its file; until then nothing does.
    connect(&window.player, &Player::stateChanged, this, [this](const QString& state) {
        engineState_ = state;
        EngineSpoke();
    });
    for (auto news : {&Player::metadataChanged, &Player::ended})
        connect(&window.player, news, this, &PlaybackWiring::EngineSpoke);
    connect(&window.player, &Player::error, this, &PlaybackWiring::EngineSpoke);
    connect(&window.player, &Player::error, this, [this](const QString& reason) {
        RunGuarded([&] { playback.EngineFailed(reason); });
    });
    connect(&window.player, &Player::stateChanged, this, [this](const QString& state) {
        if (state == QLatin1String("playing")) PrefetchNextItem();
    });
    // Stop pauses and rewinds: the rewind tells it from a pause.
    connect(&window.player, &Player::seeked, this, &PlaybackWiring::EngineSpoke);
    connect(&window.state, &PlaybackState::trackChanged, this, [this] {
        engineSpoke_ = false;
        UpdateStatus();
    });
    menuDelay_.setSingleShot(true);
    connect(&menuDelay_, &QTimer::timeout, this, [this] { playerMenu_->popup(menuAt_); });
    // The engine is made at the first play. It never hands pages to yt-dlp
    // itself: the player runs yt-dlp at once and gives the engine its choice.
    window.player.SetVideoFactory([] { return CreateMpvVideoComponent(MpvOptions{}); });

    // The skinned buttons; what the exit and menu buttons do is the window's.
    playButton = new SkinButton(p.play1, p.play2, p.play3);
    stopButton = new SkinButton(p.stop1, p.stop2, p.stop3);
    exitButton = new SkinButton(p.next1, p.next2, p.next3);
    menuButton = new SkinButton(p.back1, p.back2, p.back3);
    playButton->action = [this] { PlayCommand(); };
    stopButton->action = [this] { StopCommand(); };
    // Named and reachable by Tab, in the order they stand; Enter or Space presses them.
    const std::pair<SkinButton*, const char*> named[] = {
        {playButton, "Play"}, {stopButton, "Stop"}, {menuButton, "Menu"}, {exitButton, "Close"}};
    for (const auto& [button, name] : named) {
        SetAccessibleRole(button->Panel(), QAccessible::Button, name);
        button->Panel()->setFocusPolicy(Qt::StrongFocus);
    }
    SetAccessibleRole(p.progressPanel, QAccessible::Slider, "Seek");
    p.progressPanel->setFocusPolicy(Qt::StrongFocus);
    SetAccessibleRole(&window.player, QAccessible::Animation, "Video");
    window.player.setFocusPolicy(Qt::StrongFocus);

    // Dragging and the background.
    drag = std::make_unique<WindowDrag>(&window.window);
    p.windowPicture->setMouseTracking(true);
    connect(p.windowPicture, &SkinPicture::pressed, this, &PlaybackWiring::BeginWindowDrag);
    connect(p.windowPicture, &SkinPicture::moved, this, &PlaybackWiring::DragWindow);
    connect(p.windowPicture, &SkinPicture::released, this, [this](QMouseEvent*) { drag->Released(); });
    connect(p.foldHandle, &SkinPicture::clicked, this, &PlaybackWiring::ToggleListFold);

    // The progress bar, read from the movie twice a second.
    connect(p.pbar, &SkinPicture::pressed, this, &PlaybackWiring::BeginScrub);
    connect(p.pbar, &SkinPicture::moved, this, [this](QMouseEvent* e) { RunGuarded([&] { Scrub(e); }); });
    connect(p.pbar, &SkinPicture::released, this, &PlaybackWiring::EndScrub);
    progressTimer_.setObjectName("progressTimer");
    progressTimer_.setInterval(500);
    connect(&progressTimer_, &QTimer::timeout, this, [this] { RunGuarded([this] { UpdateProgress(); }); });
    progressTimer_.start();

    fullscreen = std::make_unique<FullscreenControl>(&window.window, p.playerPanel, &window.player, playback,
                                                     window.skins.playerBounds, window.skins.Outline());
    BuildPlayerMenu();
    fullscreen->toggleEntry = fullscreenToggle_;
}

PlaybackWiring::~PlaybackWiring() = default;

void PlaybackWiring::EngineSpoke() {
    engineSpoke_ = true;
    UpdateStatus();
}

void PlaybackWiring::UpdateStatus() {
    using Status = PlaybackState::Status;
    const VideoComponent* video = window_.player.Video();
    Status status = Status::Stopped;
    if (engineSpoke_ && playback.playerLoaded && video && !window_.state.TrackUrl().isEmpty()) {
        const double playhead = video->Playhead();
        // Stop and the end of a video both rewind and say "stopped"; a pause keeps
        // its place (a file that has not played yet has none).
        if (video->IsPlaying()) status = Status::Playing;
        else if (engineState_ == QLatin1String("paused") && std::isfinite(playhead) && playhead > 0)
            status = Status::Paused;
    }
    window_.state.SetStatus(status);
}

const ServiceSettings& PlaybackWiring::Services() {
    if (!servicesRead_ && !window_.programDir.isEmpty()) {
        services = ServiceSettings::Load(window_.programDir);
        servicesRead_ = true;
    }
    return services;
}

void PlaybackWiring::BuildPlayerMenu() {
    QMenu* menu = playerMenu_ = new QMenu(&window_.window);
    menu->setObjectName("playerMenu");
    // A mode chosen here holds for this video; whether the video keeps its
    // shape is kept for the next ones too.
    auto mode = [this](const char* value) {
        return [this, value] {
            SetKeepAspect(false);
            SetMovieVariable("cmdMode", value);
        };
    };
    keepAspectAction = menu->addAction("Keep aspect", this, [this] {
        SetKeepAspect(true);
        SetMovieVariable("cmdMode", "4");
    });
    keepAspectAction->setObjectName("keepAspectAction");
    keepAspectAction->setCheckable(true);
    keepAspectAction->setChecked(keepAspect_);
    force16x9Action = menu->addAction("Force 16:9", this, mode("1"));
    force16x9Action->setObjectName("force16x9Action");
    force4x3Action = menu->addAction("Force 4:3", this, mode("2"));
    force4x3Action->setObjectName("force4x3Action");
    smartStretchAction = menu->addAction("Smart Stretch", this, mode("3"));
    smartStretchAction->setObjectName("smartStretchAction");
    menu->addSeparator();
    fullscreenToggle_ = menu->addAction("Fullscreen", this, [this] { fullscreen->Toggle(); });
    fullscreenToggle_->setObjectName("fullscreenToggle");
    ShowKey(fullscreenToggle_, KeyOf(PlayerCommand::ToggleFullscreen));
    closeMenuAction = menu->addAction("&Close Menu");
    closeMenuAction->setObjectName("closeMenuAction");
}

// ---- the player host ----

void PlaybackWiring::SetPlayerMode(const QString& mode) { playback.playerMode = mode; }
void PlaybackWiring::SetPlayerLoaded(bool loaded) { playback.playerLoaded = loaded; }
void PlaybackWiring::SetUserStartedPlay(bool started) { window_.state.SetUserStartedPlay(started); }
bool PlaybackWiring::UserStartedPlay() const { return window_.state.UserStartedPlay(); }

void PlaybackWiring::ClearPlayer() {
    ::Player* player = &window_.player;
    window_.parts.playerPanel->show();
    player->show();
    player->SetMovie(window_.programDir + "leeg.swf");
    player->BringToFront();
    player->Repaint();
    player->SetFlashVars(QString());
    player->Stop();
}

void PlaybackWiring::DropMovie() {
    ::Player* player = &window_.player;
    QWidget* panel = window_.parts.playerPanel;
    panel->show();
    player->show();
    player->SetMovie(window_.programDir + "fictionalswf.swf");
    player->Repaint();
    player->SetFlashVars(QString());
    player->SetBounds(0, 0, panel->width(), panel->height());
    player->SetFocus();
    player->BringToFront();
    panel->show();
}

QString PlaybackWiring::InformationLine() const {
    return window_.model.openCategoryName + " // " + window_.model.openTitleName;
}

QString PlaybackWiring::SelectedTitle() const { return window_.model.shownItemNames.value(window_.model.selectedItem); }

void PlaybackWiring::LoadPlayer(const StartupVariables& vars) {
    ::Player* player = &window_.player;
    QWidget* panel = window_.parts.playerPanel;
    player->SetFlashVars(StartupText(vars));
    panel->show();
    player->SetBounds(0, 0, panel->width(), panel->height());
    player->SetFocus();
    player->SetMovie(window_.programDir + "player.swf");
    TellMovieSettings();
}

void PlaybackWiring::LoadMovie(const QString& address) { window_.player.SetMovie(address); }

void PlaybackWiring::SetMovieVariable(const QString& name, const QString& value) {
    window_.player.SetVariable(name, value);
}

QString PlaybackWiring::MovieVariable(const QString& name) const { return window_.player.GetVariable(name); }
QSize PlaybackWiring::PanelSize() const { return window_.parts.playerPanel->size(); }
bool PlaybackWiring::ShowLogo() const { return window_.state.ShowLogo(); }
bool PlaybackWiring::InfoDisplay() const { return window_.state.InfoDisplay(); }
bool PlaybackWiring::PlayNextFile() const { return window_.state.PlayNextFile(); }
int PlaybackWiring::PlayingItem() const { return window_.browser.PlayingEntry(); }
int PlaybackWiring::PlayingItemCount() const { return window_.browser.PlayingCount(); }
void PlaybackWiring::PlayListItem(int item) { window_.browser.PlayEntry(item); }

double PlaybackWiring::Position() const {
    const VideoComponent* video = window_.player.Video();
    return video ? video->Playhead() : std::nan("");
}

void PlaybackWiring::SeekTo(double seconds) {
    VideoComponent* video = window_.player.Video();
    if (!video) return;
    video->Seek(seconds);
    const double total = video->TotalTime();
    ShowOnScreen(ClockText(seconds) + (std::isfinite(total) && total > 0 ? " / " + ClockText(total) : QString()));
}

void PlaybackWiring::SetVolumeLevel(int percent) {
    volume.SetMuted(false);
    volume.SetLevel(percent);
}

void PlaybackWiring::ShowPlayerMenu(QPoint panelPoint) {
    menuAt_ = window_.window.pos() + window_.parts.playerPanel->pos() + panelPoint;
    menuDelay_.start(QApplication::doubleClickInterval());
}

void PlaybackWiring::VideoDoubleClicked() {
    menuDelay_.stop();
    fullscreen->Toggle();
}

void PlaybackWiring::PanelResized() {
    if (playback.playerLoaded && playback.ShowsPlayerMovie()) fullscreen->TellPanelSize();
}

void PlaybackWiring::EnterFullscreen() { fullscreen->Enter(); }
void PlaybackWiring::LeaveFullscreen() { fullscreen->Leave(); }

// ---- commands ----

void PlaybackWiring::PlayItem(const QString& address, std::optional<QString> title) {
    Services();
    RememberPosition();
    resumeAt_ = Resume().StartAt(address);
    const QString name = title ? *title : SelectedTitle();
    window_.state.StartTrack(address, name);
    playback.PlayItem(address, name);
    // While the page is read, the engine gets ready; if it cannot, the play
    // itself says so when it loads.
    if (playback.Resolving()) {
        try {
            window_.player.PrepareVideo();
        } catch (const AppError&) {
        }
    }
}

void PlaybackWiring::PlayAddress(const QString& address) {
    Services();
    RememberPosition();
    resumeAt_ = Resume().StartAt(address);
    // As a double click: the user asked for it, so the intro and the info panel
    // show as the settings say. It is no item of the list: the list's mark
    // leaves its rows, and the video is known by its file name and its folder
    // or site.
    window_.browser.LeavePlaying();
    const QUrl url = QUrl::fromUserInput(address, QDir::currentPath(), QUrl::AssumeLocalFile);
    const QString fileName = url.fileName();
    const QString title = fileName.isEmpty() ? address : fileName;
    const QString place = url.isLocalFile() ? QFileInfo(url.toLocalFile()).absolutePath() : url.host();
    window_.state.StartTrack(address, title);
    window_.state.SetUserStartedPlay(true);
    playback.PlayItem(address, title, place);
}

void PlaybackWiring::PreviewItem(const QString& address) {
    Services();
    playback.PreviewItem(address);
}

void PlaybackWiring::ReportFailure(const QString& message) {
    window_.state.DropTrack();
    QWidget* panel = window_.parts.playerPanel;
    if (!failureNotice_) {
        failureNotice_ = new QLabel(panel);
        failureNotice_->setObjectName("failureNotice");
        failureNotice_->setWordWrap(true);
        failureNotice_->setAlignment(Qt::AlignCenter);
        failureNotice_->setAttribute(Qt::WA_TransparentForMouseEvents);
        failureNotice_->setStyleSheet(
            "QLabel { background: rgba(6, 10, 16, 215); color: white; padding: 8px; border-radius: 6px; }");
    }
    failureNotice_->setText(message);
    const int width = std::max(80, panel->width() - 24);
    failureNotice_->setFixedWidth(width);
    failureNotice_->adjustSize();
    failureNotice_->move(12, std::max(0, panel->height() - failureNotice_->height() - 12));
    failureNotice_->show();
    failureNotice_->raise();
}

void PlaybackWiring::ClearFailure() {
    if (failureNotice_) failureNotice_->hide();
}

void PlaybackWiring::VideoChosen(const PlayableVideo& video) {
    if (video.web.address.isEmpty()) return;
    window_.player.SetLoadExtras(video.web.address, video.web.extras);
    window_.state.SetTrackDetails(video.web.title, video.web.duration, video.web.thumbnail);
}

void PlaybackWiring::PrefetchNextItem() {
    const ListModel& model = window_.model;
    if (playback.Failed() || model.currentLevel != ListLevel::Items || !window_.state.PlayNextFile()) return;
    const QString next = model.shownItemUrls.value(model.playingItem + 1);
    if (next.isEmpty() || resolver.Holds(next)) return;
    resolver.Prefetch(next, prefetchRequest_.Renew());
}

void PlaybackWiring::LoadPreview(const QString& resolvedAddress) {
    ::Player* player = &window_.player;
    QWidget* panel = window_.parts.playerPanel;
    player->SetFlashVars("url=" + resolvedAddress);
    panel->show();
    panel->raise();
    player->SetBounds(0, 0, panel->width(), panel->height());
    player->SetFocus();
    // The size goes in before the movie loads, and the information display stays off.
    SetMovieVariable(QStringLiteral("cmdWidth"), QString::number(panel->width()));
    SetMovieVariable(QStringLiteral("cmdHeight"), QString::number(panel->height()));
    player->SetMovie(window_.programDir + "player.swf");
    TellMovieSettings();
    SetMovieVariable(QStringLiteral("cmdInfo"), QStringLiteral("no"));
}

void PlaybackWiring::PlayCommand() {
    playButton->BackToNormal();
    // Nothing played yet: play is the list's highlighted item.
    if (!playback.playerLoaded && !playback.Resolving() && window_.browser.PlayHighlightedOrFirst()) return;
    playback.PlayCommand();
}

void PlaybackWiring::StopCommand() {
    stopButton->BackToNormal();
    RememberPosition();
    playback.StopCommand();
}

bool PlaybackWiring::Run(PlayerCommand command) {
    switch (command) {
        case PlayerCommand::PlayPause: PlayCommand(); return true;
        case PlayerCommand::SkipBack10: playback.SkipBack(); return true;
        case PlayerCommand::SkipForward5: playback.SkipForward(); return true;
        case PlayerCommand::SeekBack5: playback.SeekBy(-5); return true;
        case PlayerCommand::SeekForward5: playback.SeekBy(5); return true;
        case PlayerCommand::SeekBack60: playback.SeekBy(-60); return true;
        case PlayerCommand::SeekForward60: playback.SeekBy(60); return true;
        case PlayerCommand::VolumeUp: StepVolume(1); return true;
        case PlayerCommand::VolumeDown: StepVolume(-1); return true;
        case PlayerCommand::Mute: ToggleMute(); return true;
        case PlayerCommand::Next: playback.PlayNextItem(); return true;
        case PlayerCommand::Previous: playback.PlayPreviousItem(); return true;
        default: return false;
    }
}

bool PlaybackWiring::PressFocusedButton(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    for (SkinButton* button : {playButton, stopButton, exitButton, menuButton}) {
        if (QApplication::focusWidget() != button->Panel()) continue;
        if (button->action) button->action();
        return true;
    }
    return false;
}

void PlaybackWiring::StepVolume(int steps) { volume.Step(steps); }
void PlaybackWiring::ToggleMute() { volume.ToggleMute(); }

void PlaybackWiring::VolumeChanged() {
    window_.player.SetVolume(volume.Level(), volume.Muted());
    if (!playback.playerLoaded) return;
    TellMovieSettings();
    ShowOnScreen(volume.Muted() ? QStringLiteral("Mute") : QStringLiteral("Volume %1%").arg(volume.Level()));
}

void PlaybackWiring::TellMovieSettings() {
    SetMovieVariable(QStringLiteral("volume"), QString::number(volume.Level()));
    SetMovieVariable(QStringLiteral("muted"), volume.Muted() ? QStringLiteral("true") : QStringLiteral("false"));
    SetMovieVariable(QStringLiteral("cmdAspect"), keepAspect_ ? QStringLiteral("keep") : QString());
}

void PlaybackWiring::SetKeepAspect(bool on) {
    keepAspect_ = on;
    if (keepAspectAction) keepAspectAction->setChecked(on);
    SetMovieVariable(QStringLiteral("cmdAspect"), on ? QStringLiteral("keep") : QString());
}

void PlaybackWiring::ShowOnScreen(const QString& text) { SetMovieVariable(QStringLiteral("cmdOsd"), text); }

ResumeStore& PlaybackWiring::Resume() {
    if (!resume_) resume_ = std::make_unique<ResumeStore>(window_.programDir + "resume.ini");
    return *resume_;
}

void PlaybackWiring::RememberPosition() {
    const VideoComponent* video = window_.player.Video();
    // A stopped video was rewound (by the stop or at its end): its place was
    // kept then.
    if (!video || !playback.playerLoaded || window_.state.TrackUrl().isEmpty() ||
        window_.state.PlayStatus() == PlaybackState::Status::Stopped)
        return;
    Resume().Remember(window_.state.TrackUrl(), video->Playhead(), video->TotalTime());
}

void PlaybackWiring::ResumeIfKept() {
    VideoComponent* video = window_.player.Video();
    const double at = std::exchange(resumeAt_, 0);
    if (!video || at <= 0) return;
    const double total = video->TotalTime();
    if (std::isfinite(total) && at >= total * (1 - ResumeStore::kEndShare)) return;
    video->Seek(at);
    // Longer than a key's word: it comes while the intro may still cover the video.
    SetMovieVariable(QStringLiteral("cmdOsdTime"), QStringLiteral("4"));
    ShowOnScreen("Resumed at " + ClockText(at));
}

// ---- progress bar and time ----

int PlaybackWiring::FieldNumber(const QString& name) const { return MovieNumber(*this, name); }

void PlaybackWiring::DrawBar(int loadedPercent, int playedWidth) {
    const SkinParts& p = window_.parts;
    p.pbar->SetImage(DrawProgressBar(p.pbaroff->Image(), p.pbarload->Image(), p.pbaron->Image(), p.scrub->Image(),
                                     loadedPercent, playedWidth));
}

void PlaybackWiring::UpdateProgress() {
    if (!playback.playerLoaded) return;
    if (!playback.ShowsPlayerMovie() || window_.player.PercentLoaded() <= 0) return;
    const QString time = MovieVariable("controls.timelbl.text");
    const int played = FieldNumber("controls.pctlbl.text");
    const int loaded = FieldNumber("controls.pctlbl2.text");
    window_.parts.timeLabel->setText(time);
    if (!isScrubbing_) DrawBar(loaded, PlayedWidth(played, window_.parts.pbaron->Image().width()));
}

void PlaybackWiring::BeginScrub(QMouseEvent*) { isScrubbing_ = true; }

void PlaybackWiring::Scrub(QMouseEvent* event) {
    if (!isScrubbing_ || !playback.playerLoaded) return;
    const int loaded = window_.player.PercentLoaded() > 0 ? FieldNumber("controls.pctlbl2.text") : 0;
    // The played part and the handle follow the pointer, two pixels to its left.
    DrawBar(loaded, int(event->position().x()) - 2);
}

void PlaybackWiring::EndScrub(QMouseEvent* event) {
    const int percent = SeekPercent(int(event->position().x()), window_.parts.pbaron->Image().width());
    if (window_.player.PercentLoaded() > 0) SetMovieVariable("controls.pctlbl.text", QString::number(percent));
    if (playback.ShowsPlayerMovie()) SetMovieVariable("cmdSeek", QString::number(percent));
    isScrubbing_ = false;
}

// ---- the window background, dragging and the fold ----

void PlaybackWiring::BeginWindowDrag(QMouseEvent* event) { drag->Pressed(event); }

void PlaybackWiring::DragWindow(QMouseEvent* event) {
    drag->Moved(event);
    for (SkinButton* button : {playButton, stopButton, exitButton, menuButton}) button->BackToNormal();
    const QPoint corrected = LeftEdgeCorrected(window_.window.pos());
    if (corrected != window_.window.pos()) window_.window.move(corrected);
    QRect saved = fullscreen->SavedWindowRect();
    saved.moveTopLeft(window_.window.pos());
    fullscreen->SetSavedWindowRect(saved);
}

void PlaybackWiring::ToggleListFold() { ::ToggleListFold(window_.parts, window_.skins); }
