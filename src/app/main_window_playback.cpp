#include "app/main_window.h"

#include "browser/window_menus.h"
#include "desktop/guarded.h"
#include "playback/desktop_player_controls.h"
#include "playback/player_panel.h"
#include "skin/window_handling.h"

#include <QGuiApplication>
#include <QTimer>

// ---- MainWindow ----

void MainWindow::WirePlayback() {
    playerPanel = new PlayerPanel({*this, parts, skins, *player, playbackState, programDir});
    playSession = &playerPanel->playSession;
    // The list asks for plays and follows the one that plays; the panel asks
    // the list for something to play when there is nothing to play again.
    connect(&browser, &ListBrowser::playRequested, playerPanel, &PlayerPanel::PlayList);
    connect(playSession, &PlaybackSession::entryChanged, &browser, &ListBrowser::ShowPlaying);
    connect(playerPanel, &PlayerPanel::nothingToPlay, &browser, [this] { browser.PlayHighlightedOrFirst(); });
    connect(playerPanel, &PlayerPanel::quitRequested, this, &MainWindow::ExitProgram);
    // The page's own title, once told, names a video opened by its address.
    connect(&playbackState, &PlaybackState::trackDetailsChanged, this, [this] {
        RunGuarded([this] { opening.NameOpened(playbackState.TrackUrl(), playbackState.TrackTitle()); });
    });
    connect(new WindowHandling(*this, parts, skins), &WindowHandling::dragged, playerPanel, &PlayerPanel::WindowDragged);
    playerPanel->exitButton->action = [this] {
        playSession->HoldMoveOn();
        ExitProgram();
    };
    playerPanel->menuButton->action = [this] {
        playSession->HoldMoveOn();
        QWidget* menuPlace = parts.menu;
        menus->mainMenu->popup(pos() + menuPlace->pos() + QPoint(0, menuPlace->height()));
    };
}

void MainWindow::WireDesktop() {
    desktopControls = new DesktopPlayerControls(*playSession, playbackState, playerPanel->volume,
                                                DesktopBusConnection(), this);
    connect(desktopControls, &DesktopPlayerControls::nothingToPlay, &browser, &ListBrowser::PlayHighlightedOrFirst);
    MprisService& mpris = desktopControls->Mpris();
    connect(&mpris, &MprisService::fullscreenRequested, this, [this](bool on) {
        on ? playerPanel->EnterFullscreen() : playerPanel->LeaveFullscreen();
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

HttpClient& MainWindow::Http() { return playerPanel->http; }
const ServiceSettings& MainWindow::Services() { return playerPanel->Services(); }
void MainWindow::PreviewVideo(const QString& address) { playerPanel->PreviewItem(address); }
bool MainWindow::IsFullscreen() const { return playerPanel->IsFullscreen(); }

void MainWindow::PlayerFSCommand(const QString& command, const QString& args) { emit player->FSCommand(command, args); }
