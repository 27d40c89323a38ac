#pragma once

#include "browser/list_browser.h"
#include "options/options_host.h"
#include "options/options_window.h"
#include "wizard/add_url_wizard.h"
#include "playlist/ini_file.h"
#include "playlist/list_model.h"
#include "platform/player.h"
#include "skin/skin_loader.h"

#include <QCheckBox>
#include <functional>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

// The main window: frameless, its whole look from the skin. It owns one object
// per subsystem and forwards its widgets' events to them.
class MainWindow : public QWidget, public OptionsHost {
    Q_OBJECT
public:
    // `arguments` are the command-line arguments after the program name;
    // `executableDir` is where the executable lives.
    MainWindow(const QStringList& arguments, const QString& executableDir);
    ~MainWindow() override;

    // What the options window reaches of this window.
    ListModel& Model() override { return model; }
    ListView& Browser() override { return browser; }
    QCheckBox* InfoDisplayBox() override { return infoDisplay; }
    QCheckBox* PlayNextFileBox() override { return playNextFile; }
    QCheckBox* ShowLogoBox() override { return showLogo; }
    QString ProgramDir() const override { return programDir; }
    HttpClient& Http() override;
    const ServiceSettings& Services() override;
    void PreviewVideo(const QString& address) override;

    // Commands.
    void ExitProgram();
    void LoadSkinFromMenu(QAction* entry);
    void OpenListFromMenu(QAction* entry);
    void BuildRows();
    void SaveSettings();

    // Start-up pieces.
    void EnsureFlashControl();
    void WriteBuiltInSkins();
    void WritePlayerMovie();
    void RegisterFileTypes();
    void LoadSkin(const QString& path);
    // The start-up form: a stored skin that is missing or broken gives way to the
    // built-in metal skin, with a message; the program always starts.
    void LoadStartSkin(const QString& path);
    void CheckForUpdate();
    void BuildSkinMenu();
    void BuildListMenus();

    // Shell state.
    QString programDir;
    int buildNumber = 0;
    std::unique_ptr<IniFile> settingsIni;
    int& listFolded = skins.listFolded;
    QRect savedWindowRect;
    bool isFullscreen = false;
    bool userStartedPlay = false;

    // The three option flags live as hidden check boxes.
    QCheckBox* infoDisplay = nullptr;
    QCheckBox* playNextFile = nullptr;
    QCheckBox* showLogo = nullptr;

    // Controls. The skinned ones are in `parts`.
    SkinParts parts{this};
    SkinLoader skins{parts};
    ::Player* Player = nullptr;  // fills playerPanel
    QMenu* listMenu = nullptr;  // list context menu
    QMenu* mainMenu = nullptr;  // main menu
    QMenu* skinMenu = nullptr;
    QMenu* mainListFilesMenu = nullptr;
    QMenu* listFilesMenu = nullptr;
    QTimer* progressTimer = nullptr;

    ListModel model;
    ListBrowser browser{model, parts, skins};

    // The list: its menus, the browser's events and the list commands.
    // Defined in main_window_list.cpp.
    void CreateListMenus();
    // The options window and the wizard, once they exist.
    void ConnectWindows(OptionsWindow& options, AddUrlWizard& wizard);
    void WireBrowser();
    void DeleteSelected();
    void CreateNewList();
    void ShowListManager();
    void ShowOnlineLists();
    void ShowAddUrlWizard();
    // The application-wide event filter: the wheel scrolls the list, keys go to
    // the player.
    bool HandleApplicationEvent(QObject* watched, QEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QAction* playFileAction = nullptr;
    QAction* deleteAction = nullptr;
    QMenu* mainListMenu = nullptr;
    // Where "New List" writes; the save dialog unless a test answers instead.
    std::function<QString()> chooseNewListPath;

    // Playback: the player's events, the play/stop commands, the progress bar,
    // full screen, the skinned buttons and the main menu's playback entries.
    // Defined in main_window_playback.cpp.
    void WirePlayback();
    // Keys that drive the player, from the application-wide event filter;
    // true when the key was used.
    bool PlaybackKeys(QKeyEvent* event);

    // --- playback ---
    // The player's side of the window, with the HTTP client it shares with the
    // update check and the options window, and playback control
    // (main_window_playback.h). Owned by the window.
    class PlaybackWiring* playbackWiring = nullptr;
    class HttpClient* http = nullptr;
    class PlaybackControl* playback = nullptr;
    QMenu* playerMenu = nullptr;          // the player's menu
    QAction* fullscreenToggle = nullptr;  // its full-screen toggle
    bool isScrubbing = false;
    // Windows that belong to the options window and the wizard, and list
    // commands of the list editing; set once those exist. `page` is an OptionsPage.
    std::function<void(int page)> showOptionsPage;
    std::function<void()> showWizard;
    std::function<void()> newList;
    void PlayerFSCommand(const QString& command, const QString& args);
    // --- end playback ---

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateControls();
    void InsertFileEntries(QMenu* menu, const QString& folder, const QString& extension,
                           void (MainWindow::*command)(QAction*));
    bool destroyed_ = false;
};
