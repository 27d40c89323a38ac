#include "app/main_window_playback.h"

#include "app/main_window.h"
#include "options/options_window.h"
#include "playback/clock_text.h"
#include "playback/desktop_player_controls.h"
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
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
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
    session = &playbackWiring->session;
    playbackWiring->exitButton->action = [this] {
        session->HoldMoveOn();
        ExitProgram();
    };
    playbackWiring->menuButton->action = [this] {
        session->HoldMoveOn();
        QWidget* menuPlace = parts.menu;
        mainMenu->popup(pos() + menuPlace->pos() + QPoint(0, menuPlace->height()));
    };
}

void MainWindow::WireDesktop() {
    desktopControls = new DesktopPlayerControls(*session, playbackState, playbackWiring->volume,
                                                DesktopBusConnection(), this);
    connect(desktopControls, &DesktopPlayerControls::nothingToPlay, &browser, &ListBrowser::PlayHighlightedOrFirst);
    MprisService& mpris = desktopControls->Mpris();
    connect(&mpris, &MprisService::fullscreenRequested, this, [this](bool on) {
        on ? playbackWiring->EnterFullscreen() : playbackWiring->LeaveFullscreen();
        // Read back at once: the desktop may ask right after its request.
        desktopControls->SetFullscreen(IsFullscreen());
    });
    connect(&mpris, &MprisService::raiseRequested, this, &MainWindow::BringToFront);
    connect(&mpris, &MprisService::quitRequested, this, &MainWindow::ExitProgram);
    // Queued: the bus is answered first, as opening may have something to tell the user.
    connect(
        &mpris, &MprisService::openRequested, this,
        [this](const QString& uri) { RunGuarded([&] { OpenRequests({uri}); }); }, Qt::QueuedConnection);
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Full screen from a key or the menu: the window tells of its new state
    // before the full-screen control's own field follows.
    if (event->type() == QEvent::WindowStateChange && desktopControls)
        QTimer::singleShot(0, desktopControls, [this] { desktopControls->SetFullscreen(IsFullscreen()); });
}

void MainWindow::BringToFront() {
    if (isMinimized()) showNormal();
    show();
    raise();
    // Wayland lets no window take the focus by itself; there, showing it is all.
    if (QGuiApplication::platformName() != QLatin1String("wayland")) activateWindow();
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

void MainWindow::PlayerFSCommand(const QString& command, const QString& args) { emit player->FSCommand(command, args); }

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

PlaybackWiring::PlaybackWiring(const PlaybackWindow& window)
    : QObject(&window.window),
      session(resolver, services, window.player, window.state, window.programDir),
      window_(window) {
    setObjectName("playbackWiring");
    SkinParts& p = window.parts;
    connect(&window.browser, &ListBrowser::playRequested, this, [this](const PlayQueue& queue) {
        Services();
        session.PlayQueue(queue, true);
    });
    connect(&session, &PlaybackSession::entryChanged, &window.browser, &ListBrowser::ShowPlaying);
    connect(&session, &PlaybackSession::stateChanged, this, &PlaybackWiring::SessionStateChanged);
    connect(&session, &PlaybackSession::failed, this,
            [this](const QString& sentence) { ShowNotice(failureNotice_, "failureNotice", sentence); });
    connect(&session, &PlaybackSession::failureShown, this, [this] {
        if (failureNotice_) failureNotice_->hide();
    });
    connect(&volume, &VolumeControl::changed, this, &PlaybackWiring::VolumeChanged);
    window.skins.playerShowsVideo = [this] { return session.ShowsPlayerMovie(); };
    connect(&window.player, &Player::FSCommand, this, [this](const QString& command, const QString& args) {
        RunGuarded([&] { MovieAsked(command, args); });
    });
    connect(&window.player, &Player::DoubleClicked, this, &PlaybackWiring::VideoDoubleClicked);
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
    // A click leaves the button as the pointer has it; the commands from keys
    // and menus bring the buttons back to normal.
    playButton->action = [this] {
        // Nothing to play again: play is the list's highlighted item.
        if (!session.PlayPause()) window_.browser.PlayHighlightedOrFirst();
    };
    stopButton->action = [this] { session.Stop(); };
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

    fullscreen = std::make_unique<FullscreenControl>(&window.window, p.playerPanel, &window.player, session,
                                                     window.skins.playerBounds, window.skins.Outline());
    BuildPlayerMenu();
    fullscreen->toggleEntry = fullscreenToggle_;
}

PlaybackWiring::~PlaybackWiring() = default;

void PlaybackWiring::SessionStateChanged(PlaybackSession::State state) {
    using State = PlaybackSession::State;
    if (state == State::Resolving) {
        // A new play: the panel shows it from now on, with nothing of the last one.
        ShowPlayerPanel();
        if (failureNotice_) failureNotice_->hide();
        window_.parts.timeLabel->clear();
        const QSize bar = window_.parts.pbaroff->Image().size();
        if (!bar.isEmpty()) DrawBar(0, 0);
        const PlaybackSession::Track& track = session.CurrentTrack();
        QString name = track.title.trimmed();
        if (name.isEmpty()) {
            const QUrl url(track.address);
            name = url.isLocalFile() || url.host().isEmpty() ? url.fileName() : url.host();
        }
        ShowNotice(loadingNotice_, "loadingNotice", QStringLiteral("Loading %1...").arg(name));
        return;
    }
    if (loadingNotice_) loadingNotice_->hide();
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
            session.TellMovie("cmdMode", value);
        };
    };
    keepAspectAction = menu->addAction("Keep aspect", this, [this] {
        SetKeepAspect(true);
        session.TellMovie("cmdMode", "4");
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

// ---- the player panel ----

void PlaybackWiring::ShowPlayerPanel() {
    ::Player* player = &window_.player;
    QWidget* panel = window_.parts.playerPanel;
    panel->show();
    player->show();
    player->setGeometry(0, 0, panel->width(), panel->height());
    player->SetFocus();
    player->BringToFront();
    session.look.panel = panel->size();
}

void PlaybackWiring::ShowNotice(QLabel*& notice, const char* name, const QString& text) {
    QWidget* panel = window_.parts.playerPanel;
    if (!notice) {
        notice = new QLabel(panel);
        notice->setObjectName(name);
        notice->setWordWrap(true);
        notice->setAlignment(Qt::AlignCenter);
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        notice->setStyleSheet(
            "QLabel { background: rgba(6, 10, 16, 215); color: white; padding: 8px; border-radius: 6px; }");
    }
    notice->setText(text);
    const int width = std::max(80, panel->width() - 24);
    notice->setFixedWidth(width);
    notice->adjustSize();
    notice->move(12, std::max(0, panel->height() - notice->height() - 12));
    notice->show();
    notice->raise();
}

void PlaybackWiring::MovieAsked(const QString& command, const QString& args) {
    if (command == QLatin1String("volume")) {
        bool ok = false;
        const int level = args.toInt(&ok);
        if (ok) SetVolumeLevel(level);
    } else if (command == QLatin1String("closefs")) {
        LeaveFullscreen();
    } else if (command == QLatin1String("openfs")) {
        EnterFullscreen();
    } else if (command == QLatin1String("playerclick")) {
        const int x = FieldNumber(QStringLiteral("controls.mousex.text"));
        const int y = FieldNumber(QStringLiteral("controls.mousey.text"));
        ShowPlayerMenu(QPoint(x, y));
    }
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
    session.look.panel = window_.parts.playerPanel->size();
    if (session.ShowsPlayerMovie()) fullscreen->TellPanelSize();
}

void PlaybackWiring::EnterFullscreen() { fullscreen->Enter(); }
void PlaybackWiring::LeaveFullscreen() { fullscreen->Leave(); }

// ---- commands ----

void PlaybackWiring::PlayAddress(const QString& address) {
    Services();
    // As a double click: the user asked for it, so the intro and the info panel
    // show as the settings say. It is no item of the list: the list's mark
    // leaves its rows, and the video is known by its file name and its folder
    // or site.
    const QUrl url = QUrl::fromUserInput(address, QDir::currentPath(), QUrl::AssumeLocalFile);
    const QString fileName = url.fileName();
    const QString title = fileName.isEmpty() ? address : fileName;
    const QString place = url.isLocalFile() ? QFileInfo(url.toLocalFile()).absolutePath() : url.host();
    session.PlayAddress(address, title, place, true);
}

void PlaybackWiring::PreviewItem(const QString& address) {
    Services();
    session.Preview(address);
}

void PlaybackWiring::PlayCommand() {
    playButton->BackToNormal();
    playButton->action();
}

void PlaybackWiring::StopCommand() {
    stopButton->BackToNormal();
    stopButton->action();
}

bool PlaybackWiring::Run(PlayerCommand command) {
    switch (command) {
        case PlayerCommand::PlayPause: PlayCommand(); return true;
        case PlayerCommand::SkipBack10: session.SkipBack(); return true;
        case PlayerCommand::SkipForward5: session.SkipForward(); return true;
        case PlayerCommand::SeekBack5: session.SeekBy(-5); return true;
        case PlayerCommand::SeekForward5: session.SeekBy(5); return true;
        case PlayerCommand::SeekBack60: session.SeekBy(-60); return true;
        case PlayerCommand::SeekForward60: session.SeekBy(60); return true;
        case PlayerCommand::VolumeUp: StepVolume(1); return true;
        case PlayerCommand::VolumeDown: StepVolume(-1); return true;
        case PlayerCommand::Mute: ToggleMute(); return true;
        case PlayerCommand::Next: session.Next(); return true;
        case PlayerCommand::Previous: session.Previous(); return true;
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
    session.look.volume = volume.Level();
    session.look.muted = volume.Muted();
    if (!session.Loaded()) return;
    TellMovieSettings();
    session.ShowOnScreen(volume.Muted() ? QStringLiteral("Mute") : QStringLiteral("Volume %1%").arg(volume.Level()));
}

void PlaybackWiring::TellMovieSettings() {
    session.TellMovie(QStringLiteral("volume"), QString::number(volume.Level()));
    session.TellMovie(QStringLiteral("muted"), volume.Muted() ? QStringLiteral("true") : QStringLiteral("false"));
    session.TellMovie(QStringLiteral("cmdAspect"), keepAspect_ ? QStringLiteral("keep") : QString());
}

void PlaybackWiring::SetKeepAspect(bool on) {
    keepAspect_ = on;
    session.look.keepAspect = on;
    if (keepAspectAction) keepAspectAction->setChecked(on);
    session.TellMovie(QStringLiteral("cmdAspect"), on ? QStringLiteral("keep") : QString());
}

void PlaybackWiring::RememberPosition() { session.RememberPosition(); }

// ---- progress bar and time ----

// A status field of the movie read as a whole number; anything else raises
// AppError with a message for the user.
int PlaybackWiring::FieldNumber(const QString& name) const {
    const QString text = window_.player.GetVariable(name);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

void PlaybackWiring::DrawBar(int loadedPercent, int playedWidth) {
    const SkinParts& p = window_.parts;
    p.pbar->SetImage(DrawProgressBar(p.pbaroff->Image(), p.pbarload->Image(), p.pbaron->Image(), p.scrub->Image(),
                                     loadedPercent, playedWidth));
}

void PlaybackWiring::UpdateProgress() {
    if (!session.ShowsPlayerMovie() || window_.player.PercentLoaded() <= 0) return;
    const QString time = window_.player.GetVariable("controls.timelbl.text");
    const int played = FieldNumber("controls.pctlbl.text");
    const int loaded = FieldNumber("controls.pctlbl2.text");
    window_.parts.timeLabel->setText(time);
    if (!isScrubbing_) DrawBar(loaded, PlayedWidth(played, window_.parts.pbaron->Image().width()));
}

void PlaybackWiring::BeginScrub(QMouseEvent*) { isScrubbing_ = true; }

void PlaybackWiring::Scrub(QMouseEvent* event) {
    if (!isScrubbing_ || !session.Loaded()) return;
    const int loaded = window_.player.PercentLoaded() > 0 ? FieldNumber("controls.pctlbl2.text") : 0;
    // The played part and the handle follow the pointer, two pixels to its left.
    DrawBar(loaded, int(event->position().x()) - 2);
}

void PlaybackWiring::EndScrub(QMouseEvent* event) {
    const int percent = SeekPercent(int(event->position().x()), window_.parts.pbaron->Image().width());
    if (window_.player.PercentLoaded() > 0) session.TellMovie("controls.pctlbl.text", QString::number(percent));
    if (session.ShowsPlayerMovie()) session.TellMovie("cmdSeek", QString::number(percent));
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
