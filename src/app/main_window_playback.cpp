#include "app/main_window_playback.h"

#include "app/main_window.h"
#include "options/options_window.h"
#include "playback/progress_bar.h"
#include "platform/app_error.h"
#include "platform/guarded.h"
#include "platform/message_box.h"
#include "platform/mpv/mpv_video_component.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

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

// The entry shows the key that does the same; the key itself is handled with
// the other player keys, so the entry reacts to it only while its menu is open.
void ShowKey(QAction* entry, QKeySequence key) {
    entry->setShortcut(key);
    entry->setShortcutContext(Qt::WidgetShortcut);
    entry->setShortcutVisibleInContextMenu(true);
}

}  // namespace

// ---- MainWindow ----

void MainWindow::WirePlayback() {
    playbackWiring = new PlaybackWiring(*this);
    http = &playbackWiring->http;
    playback = &playbackWiring->playback;
}

HttpClient& MainWindow::Http() { return playbackWiring->http; }
const ServiceSettings& MainWindow::Services() { return playbackWiring->Services(); }
void MainWindow::PreviewVideo(const QString& address) { playbackWiring->PreviewItem(address); }

bool MainWindow::PlaybackKeys(QKeyEvent* event) {
    if (event->type() != QEvent::KeyPress || TypingText()) return false;
    switch (event->key()) {
        case Qt::Key_Space: playbackWiring->PlayCommand(); return true;
        case Qt::Key_Comma: playback->SkipBack(); return true;
        case Qt::Key_Period: playback->SkipForward(); return true;
        case Qt::Key_Escape:
            // Every player leaves full screen on Esc.
            if (!isFullscreen) return false;
            playbackWiring->LeaveFullscreen();
            return true;
        default: return false;
    }
}

void MainWindow::PlayerFSCommand(const QString& command, const QString& args) {
    playback->PlayerFSCommand(command, args);
}

// ---- PlaybackWiring ----

PlaybackWiring::PlaybackWiring(MainWindow& form) : QObject(&form), form_(form) {
    SkinParts& p = form.parts;
    form.browser.playItem = [this](const QString& url) { PlayItem(url); };
    form.browser.setUserStartedPlay = [this](bool started) { form_.userStartedPlay = started; };
    form.skins.playerShowsVideo = [this] { return playback.playerLoaded && playback.ShowsPlayerMovie(); };
    connect(form.player, &Player::FSCommand, this, [this](const QString& command, const QString& args) {
        RunGuarded([&] { form_.PlayerFSCommand(command, args); });
    });
    connect(form.player, &Player::DoubleClicked, this, &PlaybackWiring::VideoDoubleClicked);
    menuDelay_.setSingleShot(true);
    connect(&menuDelay_, &QTimer::timeout, this, [this] { form_.playerMenu->popup(menuAt_); });
    // The engine is made at the first play, when the service settings are known.
    form.player->SetVideoFactory([this] {
        MpvOptions options;
        options.ytdl = Services().ytdl;
        return CreateMpvVideoComponent(options);
    });

    // The skinned buttons.
    playButton = new SkinButton(p.play1, p.play2, p.play3);
    stopButton = new SkinButton(p.stop1, p.stop2, p.stop3);
    exitButton = new SkinButton(p.next1, p.next2, p.next3);
    menuButton = new SkinButton(p.back1, p.back2, p.back3);
    playButton->action = [this] { PlayCommand(); };
    stopButton->action = [this] { StopCommand(); };
    exitButton->action = [this] {
        form_.userStartedPlay = true;
        form_.ExitProgram();
    };
    menuButton->action = [this] {
        form_.userStartedPlay = true;
        OpenMainMenu();
    };

    // Dragging and the background.
    drag = std::make_unique<WindowDrag>(&form);
    p.windowPicture->setMouseTracking(true);
    connect(p.windowPicture, &SkinPicture::pressed, this, &PlaybackWiring::BeginWindowDrag);
    connect(p.windowPicture, &SkinPicture::moved, this, &PlaybackWiring::DragWindow);
    connect(p.windowPicture, &SkinPicture::released, this, [this](QMouseEvent*) { drag->Released(); });
    connect(p.foldHandle, &SkinPicture::clicked, this, &PlaybackWiring::ToggleListFold);

    // The progress bar.
    connect(p.pbar, &SkinPicture::pressed, this, &PlaybackWiring::BeginScrub);
    connect(p.pbar, &SkinPicture::moved, this, [this](QMouseEvent* e) { RunGuarded([&] { Scrub(e); }); });
    connect(p.pbar, &SkinPicture::released, this, &PlaybackWiring::EndScrub);
    connect(form.progressTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { UpdateProgress(); }); });
    form.progressTimer->start();

    fullscreen = std::make_unique<FullscreenControl>(&form, p.playerPanel, form.player, form.savedWindowRect,
                                                     form.isFullscreen);
    fullscreen->showsPlayerMovie = [this] { return playback.ShowsPlayerMovie(); };
    fullscreen->setOutline = [this](bool on) {
        if (on) form_.setMask(form_.skins.Outline());
        else form_.clearMask();
    };
    fullscreen->playerBounds = [this] { return form_.skins.playerBounds; };
    fullscreen->setMovieVariable = [this](const QString& name, const QString& value) {
        SetMovieVariable(name, value);
    };

    BuildMainMenu();
    BuildPlayerMenu();
    fullscreen->toggleEntry = form.fullscreenToggle;
}

PlaybackWiring::~PlaybackWiring() = default;

const ServiceSettings& PlaybackWiring::Services() {
    if (!servicesRead_ && !form_.programDir.isEmpty()) {
        services = ServiceSettings::Load(form_.programDir);
        servicesRead_ = true;
    }
    return services;
}

void PlaybackWiring::BuildMainMenu() {
    QMenu* menu = form_.mainMenu;
    // The list files (mainListFilesMenu) and the skins (skinMenu) are filled in by start-up.
    menu->clear();
    auto page = [this](OptionsPage which) {
        return [this, which] {
            if (form_.showOptionsPage) form_.showOptionsPage(int(which));
        };
    };

    menu->addAction("Add URL Wizzard...", &form_, &MainWindow::ShowAddUrlWizard)->setObjectName("addUrlWizardAction");
    QMenu* list = form_.mainListMenu;
    list->clear();
    menu->addMenu(list);
    list->addAction("&New List", this, [this] {
        if (form_.newList) RunGuarded(form_.newList);
    })->setObjectName("newListAction");
    list->addMenu(form_.mainListFilesMenu);
    list->addAction("List Options...", this, page(OptionsPage::List))->setObjectName("listOptionsAction");
    list->addAction("Load Online List...", &form_, &MainWindow::ShowOnlineLists)->setObjectName("loadOnlineListAction");

    QMenu* player = menu->addMenu("Player");
    player->setObjectName("playerSubmenu");
    playMenuAction = player->addAction("Play", this, [this] { PlayCommand(); });
    playMenuAction->setObjectName("playMenuAction");
    ShowKey(playMenuAction, Qt::Key_Space);
    stopMenuAction = player->addAction("Stop", this, [this] { StopCommand(); });
    stopMenuAction->setObjectName("stopMenuAction");
    player->addSeparator();
    fullscreenMenuAction = player->addAction("Fullscreen", this, [this] { EnterFullscreen(); });
    fullscreenMenuAction->setObjectName("fullscreenMenuAction");

    menu->addAction("Search ", this, page(OptionsPage::SearchVideos));
    menu->addSeparator();
    QMenu* options = menu->addMenu("Options");
    options->addAction("General Options", this, page(OptionsPage::GeneralSettings));
    options->addAction("List Options...", this, page(OptionsPage::List));
    form_.skinMenu->setTitle("Skin");
    menu->addMenu(form_.skinMenu);
    menu->addAction("About...", this, page(OptionsPage::About));
    menu->addSeparator();
    menu->addAction("Exit", &form_, &MainWindow::ExitProgram);
    menu->addAction("test", this, [this] { form_.browser.FreeRows(); });
}

void PlaybackWiring::BuildPlayerMenu() {
    QMenu* menu = form_.playerMenu = new QMenu(&form_);
    menu->setObjectName("playerMenu");
    auto mode = [this](const char* value) { return [this, value] { SetMovieVariable("cmdMode", value); }; };
    force16x9Action = menu->addAction("Force 16:9", this, mode("1"));
    force16x9Action->setObjectName("force16x9Action");
    force4x3Action = menu->addAction("Force 4:3", this, mode("2"));
    force4x3Action->setObjectName("force4x3Action");
    smartStretchAction = menu->addAction("Smart Stretch", this, mode("3"));
    smartStretchAction->setObjectName("smartStretchAction");
    menu->addSeparator();
    form_.fullscreenToggle = menu->addAction("Fullscreen", this, [this] { fullscreen->Toggle(); });
    form_.fullscreenToggle->setObjectName("fullscreenToggle");
    // Esc shows beside it while it leaves full screen.
    ShowKey(form_.fullscreenToggle, QKeySequence());
    closeMenuAction = menu->addAction("&Close Menu");
    closeMenuAction->setObjectName("closeMenuAction");
}

// ---- the player host ----

void PlaybackWiring::SetPlayerMode(const QString& mode) { playback.playerMode = mode; }
void PlaybackWiring::SetPlayerLoaded(bool loaded) { playback.playerLoaded = loaded; }
void PlaybackWiring::SetUserStartedPlay(bool started) { form_.userStartedPlay = started; }
bool PlaybackWiring::UserStartedPlay() const { return form_.userStartedPlay; }

void PlaybackWiring::ClearPlayer() {
    ::Player* player = form_.player;
    form_.parts.playerPanel->show();
    player->show();
    player->SetMovie(form_.programDir + "leeg.swf");
    player->BringToFront();
    player->Repaint();
    player->SetFlashVars(QString());
    player->Stop();
}

void PlaybackWiring::DropMovie() {
    ::Player* player = form_.player;
    QWidget* panel = form_.parts.playerPanel;
    panel->show();
    player->show();
    player->SetMovie(form_.programDir + "fictionalswf.swf");
    player->Repaint();
    player->SetFlashVars(QString());
    player->SetBounds(0, 0, panel->width(), panel->height());
    player->SetFocus();
    player->BringToFront();
    panel->show();
}

QString PlaybackWiring::InformationLine() const {
    return form_.model.openCategoryName + " // " + form_.model.openTitleName;
}

QString PlaybackWiring::SelectedTitle() const { return form_.model.shownItemNames.value(form_.model.selectedItem); }

void PlaybackWiring::LoadPlayer(const StartupVariables& vars) {
    ::Player* player = form_.player;
    QWidget* panel = form_.parts.playerPanel;
    player->SetFlashVars(StartupText(vars));
    panel->show();
    player->SetBounds(0, 0, panel->width(), panel->height());
    player->SetFocus();
    player->SetMovie(form_.programDir + "player.swf");
}

void PlaybackWiring::LoadMovie(const QString& address) { form_.player->SetMovie(address); }

void PlaybackWiring::SetMovieVariable(const QString& name, const QString& value) {
    form_.player->SetVariable(name, value);
}

QString PlaybackWiring::MovieVariable(const QString& name) const { return form_.player->GetVariable(name); }
QSize PlaybackWiring::PanelSize() const { return form_.parts.playerPanel->size(); }
bool PlaybackWiring::ShowLogo() const { return form_.showLogo->isChecked(); }
bool PlaybackWiring::InfoDisplay() const { return form_.infoDisplay->isChecked(); }
bool PlaybackWiring::PlayNextFile() const { return form_.playNextFile->isChecked(); }
int PlaybackWiring::PlayingItem() const { return form_.model.playingItem; }
void PlaybackWiring::SetPlayingItem(int item) { form_.model.playingItem = item; }
int PlaybackWiring::FirstShown() const { return form_.browser.firstShown; }
void PlaybackWiring::SelectRow(int row, bool play) { form_.browser.SelectRow(row, play); }

void PlaybackWiring::ShowPlayerMenu(QPoint panelPoint) {
    menuAt_ = form_.pos() + form_.parts.playerPanel->pos() + panelPoint;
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
    playback.PlayItem(address, std::move(title));
}

void PlaybackWiring::PreviewItem(const QString& address) {
    Services();
    playback.PreviewItem(address);
}

void PlaybackWiring::ReportFailure(const QString& message) { MessageBox::Error(message); }

void PlaybackWiring::LoadPreview(const QString& resolvedAddress) {
    ::Player* player = form_.player;
    QWidget* panel = form_.parts.playerPanel;
    player->SetFlashVars("url=" + resolvedAddress);
    panel->show();
    panel->raise();
    player->SetBounds(0, 0, panel->width(), panel->height());
    player->SetFocus();
    // The size goes in before the movie loads, and the information display stays off.
    SetMovieVariable(QStringLiteral("cmdWidth"), QString::number(panel->width()));
    SetMovieVariable(QStringLiteral("cmdHeight"), QString::number(panel->height()));
    player->SetMovie(form_.programDir + "player.swf");
    SetMovieVariable(QStringLiteral("cmdInfo"), QStringLiteral("no"));
}

void PlaybackWiring::PlayCommand() {
    playButton->BackToNormal();
    playback.PlayCommand();
}

void PlaybackWiring::StopCommand() {
    stopButton->BackToNormal();
    playback.StopCommand();
}

void PlaybackWiring::OpenMainMenu() {
    QWidget* menu = form_.parts.menu;
    form_.mainMenu->popup(form_.pos() + menu->pos() + QPoint(0, menu->height()));
}

// ---- progress bar and time ----

int PlaybackWiring::FieldNumber(const QString& name) const { return MovieNumber(*this, name); }

void PlaybackWiring::DrawBar(int loadedPercent, int playedWidth) {
    const SkinParts& p = form_.parts;
    p.pbar->SetImage(DrawProgressBar(p.pbaroff->Image(), p.pbarload->Image(), p.pbaron->Image(), p.scrub->Image(),
                                     loadedPercent, playedWidth));
}

void PlaybackWiring::UpdateProgress() {
    if (!playback.playerLoaded) return;
    if (!playback.ShowsPlayerMovie() || form_.player->PercentLoaded() <= 0) return;
    const QString time = MovieVariable("controls.timelbl.text");
    const int played = FieldNumber("controls.pctlbl.text");
    const int loaded = FieldNumber("controls.pctlbl2.text");
    form_.parts.timeLabel->setText(time);
    if (!form_.isScrubbing) DrawBar(loaded, PlayedWidth(played, form_.parts.pbaron->Image().width()));
}

void PlaybackWiring::BeginScrub(QMouseEvent*) { form_.isScrubbing = true; }

void PlaybackWiring::Scrub(QMouseEvent* event) {
    if (!form_.isScrubbing || !playback.playerLoaded) return;
    const int loaded = form_.player->PercentLoaded() > 0 ? FieldNumber("controls.pctlbl2.text") : 0;
    // The played part and the handle follow the pointer, two pixels to its left.
    DrawBar(loaded, int(event->position().x()) - 2);
}

void PlaybackWiring::EndScrub(QMouseEvent* event) {
    const int percent = SeekPercent(int(event->position().x()), form_.parts.pbaron->Image().width());
    if (form_.player->PercentLoaded() > 0) SetMovieVariable("controls.pctlbl.text", QString::number(percent));
    if (playback.ShowsPlayerMovie()) SetMovieVariable("cmdSeek", QString::number(percent));
    form_.isScrubbing = false;
}

// ---- the window background, dragging and the fold ----

void PlaybackWiring::BeginWindowDrag(QMouseEvent* event) { drag->Pressed(event); }

void PlaybackWiring::DragWindow(QMouseEvent* event) {
    drag->Moved(event);
    for (SkinButton* button : {playButton, stopButton, exitButton, menuButton}) button->BackToNormal();
    const QPoint corrected = LeftEdgeCorrected(form_.pos());
    if (corrected != form_.pos()) form_.move(corrected);
    form_.savedWindowRect.moveTopLeft(form_.pos());
}

void PlaybackWiring::ToggleListFold() { ::ToggleListFold(form_.parts, form_.skins); }
