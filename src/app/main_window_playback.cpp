#include "app/main_window.h"

#include "desktop/guarded.h"
#include "options/options_window.h"
#include "playback/desktop_player_controls.h"
#include "playback/player_menu.h"
#include "playback/player_panel.h"
#include "sources/yt_dlp_update_dialog.h"

#include <QGuiApplication>
#include <QMenu>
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
    playerPanel->exitButton->action = [this] {
        playSession->HoldMoveOn();
        ExitProgram();
    };
    playerPanel->menuButton->action = [this] {
        playSession->HoldMoveOn();
        QWidget* menuPlace = parts.menu;
        mainMenu->popup(pos() + menuPlace->pos() + QPoint(0, menuPlace->height()));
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
    list->addAction("&New List", this, &MainWindow::CreateNewList)
        ->setObjectName("newListAction");
    list->addMenu(mainListFilesMenu);
    list->addAction("List Options...", this, page(OptionsPage::List))->setObjectName("listOptionsAction");
    list->addAction("Load Online List...", this, &MainWindow::ShowOnlineLists)->setObjectName("loadOnlineListAction");
    AddPlaylistEntries(list);
    list->addAction("Import web playlist...", this, &MainWindow::webPlaylistRequested)
        ->setObjectName("importWebPlaylistAction");

    QMenu* playerEntries = menu->addMenu("Player");
    playerEntries->setObjectName("playerSubmenu");
    AddPlayerEntries(*playerEntries, *playerPanel);
    AddYtDlpUpdateEntry(playerEntries, this, programDir);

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

