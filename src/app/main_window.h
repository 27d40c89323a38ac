#pragma once

#include "browser/list_browser.h"
#include "options/options_host.h"
#include "wizard/add_url_wizard.h"
#include "playlist/ini_file.h"
#include "playlist/list_model.h"
#include "playlist/opening.h"
#include "player/player.h"
#include "playback/playback_state.h"
#include "playback/player_keys.h"
#include "skin/skin_loader.h"

#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

class DesktopPlayerControls;
class FocusMark;
class OpenDialogs;
class SkinnedMenus;
class WindowMenus;
class FollowingControls;
class HttpClient;
class PlaybackSession;
class PlayerPanel;
class RecentOpened;
class SkinPreload;
class UpdateCheck;

// The main window: frameless, its whole look from the skin. It owns one object
// per subsystem and forwards its widgets' events to them. The player's side of
// the window is the PlayerPanel, which is handed the parts it works with; a
// play is the PlaybackSession's, down to the engine and back up by signals.
class MainWindow : public QWidget, public OptionsHost {
    Q_OBJECT

public:
    // `arguments` are the command-line arguments after the program name;
    // `executableDir` is where the executable lives.
    // `preload`, when given, may hold the start skin already read.
    MainWindow(const QStringList& arguments, const QString& executableDir, SkinPreload* preload = nullptr);
    ~MainWindow() override;

    // What the options window reaches of this window.
    ListModel& Model() override { return model; }
    PlaybackState& State() override { return playbackState; }
    QString ProgramDir() const override { return programDir; }
    HttpClient& Http() override;
    const ServiceSettings& Services() override;
    void PreviewVideo(const QString& address) override;

    // Followed feeds and channels, with their menu entries and refreshes.
    FollowingControls* following = nullptr;

    // The list manager's page follows the rows the list selects from now on.
    void FollowListPage(ListPageView* page);

    // Asks for the newest build without waiting for the answer; once per run, after
    // the window is shown, unless services.ini turns it off.
    void CheckForUpdate();

    // Commands of the menus and the skinned buttons.
    void ExitProgram();
    void LoadSkin(const QString& path);
    // Opens a list file and returns to where the user was in it last time.
    void OpenListAtRecentPlace(const QString& path);
    void DeleteSelected();

    // Opening what comes from outside the list (main_window_open.cpp): videos and
    // addresses play at once and are kept under "Opened" / "Opened"; lists open,
    // skin packages apply, other players' playlists become lists. What cannot be
    // opened is told in one message and changes nothing.
    void OpenRequests(const QStringList& requests);
    // From a second start: the window comes to the front first.
    void OpenFromOutside(const QStringList& requests);
    void BringToFront();
    // A second copy of the program leaves the settings file to the first.
    void KeepSettingsReadOnly() { settingsReadOnly_ = true; }
    void PlayerFSCommand(const QString& command, const QString& args);

    // What the desktop's media controls reach of the window.
    ::Player* PlayerControl() const { return player; }
    PlayerPanel& Playback() const { return *playerPanel; }
    bool IsFullscreen() const;

    // The window's menus; what they ask for beyond this window (the options
    // window, the wizard) is answered by whoever makes those windows.
    WindowMenus& Menus() const { return *menus; }

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildRows();
    void SaveSettings();

    // Start-up pieces.
    void WriteBuiltInSkins();
    void WritePlayerMovie();
    void RegisterFileTypes();
    // The start-up form: a stored skin that is missing or broken gives way to the
    // built-in metal skin, with a message; the program always starts.
    void LoadStartSkin(const QString& path, SkinPreload* preload);
    // What follows the skin outside its pictures: the menus' colours, the
    // skin menu's check mark and the player's idea of its size.
    void SkinApplied();
    // The menus drawn in the skin's colours.
    void StyleMenusWhenShown();
    SkinnedMenus* skinnedMenus = nullptr;
    void CreateControls();
    // Tab's order through the skinned parts and the mark on the one it reached.
    void MarkKeyboardFocus();

    // The list: the menus' requests, the browser's events and the list
    // commands. Defined in main_window_list.cpp.
    void WireMenus();
    void WireBrowser();
    // The application-wide event filter: the wheel scrolls the list or sets
    // the volume, keys go to the list and the player.
    bool HandleApplicationEvent(QObject* watched, QEvent* event);

    // Playback: the player's events, the play/stop commands, the progress bar,
    // full screen, the skinned buttons and the main menu's playback entries.
    // Defined in main_window_playback.cpp.
    void WirePlayback();
    // The desktop's media controls: the play's side goes to the PlaybackSession, the
    // window's requests (full screen, raise, quit, open) come here.
    void WireDesktop();

    // Opening (main_window_open.cpp): its dialogs come before the menus that show them.
    void WireOpening();
    // Lists of a plan open and its skins apply; what fails joins its problems.
    void OpenListsAndSkins(OpenPlan& plan);
    void OpenSkin(const QString& path);
    void AddDroppedToList(const QStringList& requests);
    OpenDialogs* openDialogs = nullptr;
    QStringList startRequests_;
    bool settingsReadOnly_ = false;

    // Shell state.
    QString programDir;
    int buildNumber = 0;
    std::unique_ptr<IniFile> settingsIni;
    std::unique_ptr<RecentPlaces> recentPlaces;
    RecentOpened* recentOpened = nullptr;  // made before the menus that show it
    bool destroyed_ = false;

    // The playback settings and what plays, read by the player side, the
    // options window and the desktop.
    PlaybackState playbackState;

    // Controls. The skinned ones are in `parts`.
    SkinParts parts{this};
    SkinLoader skins{parts};
    int& listFolded = skins.listFolded;
    ::Player* player = nullptr;  // fills playerPanel
    WindowMenus* menus = nullptr;

    ListModel model;
    ListBrowser browser{model, parts, skins};
    Opening opening{model, programDir};

    // The player's side of the window, with the HTTP client it shares with the
    // options window, and the PlaybackSession. Owned by the window.
    PlayerPanel* playerPanel = nullptr;
    UpdateCheck* updateCheck = nullptr;  // once started
    PlaybackSession* playSession = nullptr;
    // The frame around the part the keyboard reached.
    FocusMark* focusMark = nullptr;
    // Media controls and the screen saver of the desktop.
    DesktopPlayerControls* desktopControls = nullptr;
};
