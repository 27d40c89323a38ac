/*
 * Builds the window's menus and turns a chosen entry into a call on the dialogs or a signal. The
 * constructor creates the menus and fills the list's own one; BuildMainMenu later fills the main
 * menu and hangs the prepared submenus into it. FillFileEntries adds the files found under the
 * program folder, and MarkSkin ticks one of the skin entries, so it has to run after them to have
 * any effect on them.
 */
#include "browser/window_menus.h"

#include "browser/open_dialogs.h"
#include "desktop/guarded.h"
#include "playback/player_keys.h"
#include "playback/player_menu.h"
#include "playlist/recent_opened.h"
#include "skin/file_menu.h"
#include "skin/skin_folder_watch.h"
#include "sources/yt_dlp_update_dialog.h"

#include <QMenu>
#include <QWidget>

// The window, the dialogs, the recent files and the program folder are all held by reference and
// must outlive this object.
WindowMenus::WindowMenus(QWidget& window, OpenDialogs& dialogs, RecentOpened& recent, const QString& programDir)
    : QObject(&window), window_(window), dialogs_(dialogs), recent_(recent), programDir_(programDir) {
    mainMenu = new QMenu(&window);
    mainMenu->setObjectName("mainMenu");
    CreateListMenus();
    skinMenu_ = new QMenu("Skin", mainMenu);
    skinMenu_->setObjectName("skinMenu");
    skinMenu_->addAction("Skin folder...", this, [this] {
        ChooseSkinFolder(&window_, [this](const QString& folder) { emit skinChosen(folder); });
    });
}

void WindowMenus::CreateListMenus() {
    listMenu = new QMenu(&window_);
    listMenu->setObjectName("listMenu");
    playFileAction = listMenu->addAction("Play file", this, &WindowMenus::playFileRequested);
    playFileAction->setObjectName("playFileAction");
    // Hidden from the start, and nothing in this class shows it; the public pointer lets other
    // code do so.
    playFileAction->setVisible(false);
    QAction* deleteAction = listMenu->addAction("&Delete Item", this, &WindowMenus::deleteRequested);
    deleteAction->setObjectName("deleteAction");
    // The list's own keys, while it has the focus.
    ShowKey(playFileAction, Qt::Key_Return);
    ShowKey(deleteAction, Qt::Key_Delete);
    listMenu->addSeparator()->setObjectName("listMenuSeparator");
    QMenu* list = listMenu->addMenu("List");
    list->setObjectName("listSubmenu");
    listFilesMenu_ = list->addMenu("Load List");
    listFilesMenu_->setObjectName("listFilesMenu");
    AddPageEntry(list, "Load Online List...", OptionsPage::OnlinePlaylists, "loadOnlineListSubAction");
    AddNewListEntry(list, "New List", "newListSubAction");
    AddPlaylistEntries(list, false);
    AddPageEntry(listMenu, "Edit Item...", OptionsPage::List, "editItemAction");
    AddPageEntry(listMenu, "Add Item...", OptionsPage::List, "addItemAction");

    // The main menu's "List" submenu, filled with the main menu; its list
    // files are filled in by start-up.
    mainListMenu_ = new QMenu("List", mainMenu);
    mainListMenu_->setObjectName("mainListMenu");
    // The parent given here only settles ownership: neither menu appears in another until
    // BuildMainMenu calls addMenu. Creating them this early lets FillFileEntries and Menus() use
    // the pointers before that.
    mainListFilesMenu_ = new QMenu("&Load List", mainListMenu_);
    mainListFilesMenu_->setObjectName("mainListFilesMenu");
}

void WindowMenus::AddPageEntry(QMenu* menu, const QString& caption, OptionsPage page, const char* name) {
    // The page is captured by value, so one slot body serves every page. Entries made without a
    // name keep an empty object name.
    QAction* entry = menu->addAction(caption, this, [this, page] { emit optionsPageRequested(page); });
    if (name) entry->setObjectName(name);
}

void WindowMenus::AddNewListEntry(QMenu* list, const QString& caption, const char* name) {
    // The folder is put together when the entry is clicked, not when the menu is built, so it
    // follows the current program folder.
    list->addAction(caption, this, [this] { dialogs_.ShowNewList(programDir_ + "data"); })->setObjectName(name);
}

// Both List submenus carry these entries, and the object names differ so that each can be found on
// its own.
void WindowMenus::AddPlaylistEntries(QMenu* list, bool main) {
    list->addAction("Import Playlist...", &dialogs_, &OpenDialogs::ShowImportPlaylist)
        ->setObjectName(main ? "importPlaylistAction" : "importPlaylistSubAction");
    // ShowExport fetches the playlist before it opens a dialog, so a failure there needs a guard
    // around the whole call. The import entry needs none here, as its dialog guards the reading
    // itself.
    list->addAction("Export as...", this, [this] { RunGuarded([this] { dialogs_.ShowExport(); }); })
        ->setObjectName(main ? "exportAction" : "exportSubAction");
    if (main) recent_.AddMenu(*list, [this](const QString& entry) { emit openRequested({entry}); });
}

// Entries are appended in the order shown and nothing is cleared first, so a second call would
// double them.
void WindowMenus::BuildMainMenu(PlayerPanel& player) {
    QMenu* menu = mainMenu;
    menu->addAction("Open File...", &dialogs_, &OpenDialogs::ShowOpenFile)->setObjectName("openFileAction");
    menu->addAction("Open URL...", &dialogs_, &OpenDialogs::ShowOpenUrl)->setObjectName("openUrlAction");
    menu->addAction("Add URL Wizzard...", this, &WindowMenus::wizardRequested)->setObjectName("addUrlWizardAction");
    QMenu* list = mainListMenu_;
    menu->addMenu(list);
    AddNewListEntry(list, "&New List", "newListAction");
    list->addMenu(mainListFilesMenu_);
    AddPageEntry(list, "List Options...", OptionsPage::List, "listOptionsAction");
    AddPageEntry(list, "Load Online List...", OptionsPage::OnlinePlaylists, "loadOnlineListAction");
    AddPlaylistEntries(list, true);
    list->addAction("Import web playlist...", this, &WindowMenus::webPlaylistRequested)
        ->setObjectName("importWebPlaylistAction");

    QMenu* playerEntries = menu->addMenu("Player");
    playerEntries->setObjectName("playerSubmenu");
    AddPlayerEntries(*playerEntries, player);
    AddYtDlpUpdateEntry(playerEntries, &window_, programDir_);

    AddPageEntry(menu, "Search ", OptionsPage::SearchVideos);
    menu->addSeparator();
    QMenu* options = menu->addMenu("Options");
    AddPageEntry(options, "General Options", OptionsPage::GeneralSettings);
    AddPageEntry(options, "List Options...", OptionsPage::List);
    menu->addMenu(skinMenu_);
    AddPageEntry(menu, "About...", OptionsPage::About);
    menu->addSeparator();
    QAction* exit = menu->addAction("Exit", this, &WindowMenus::exitRequested);
    exit->setObjectName("exitMenuAction");
    // The key is looked up from the player's Quit command, so the menu shows the same key as the
    // player uses.
    ShowKey(exit, KeyOf(PlayerCommand::Quit));
    // No "test" entry: the debugging command that emptied the list view is no
    // command for a user.
}

// The folder names are appended directly, so programDir_ must already be set and end with a slash:
// "C:/tv/" gives "C:/tv/skins/". The list files go into two menus, and both report through
// listChosen.
void WindowMenus::FillFileEntries() {
    InsertFileEntries(*skinMenu_, programDir_ + "skins/", ".tsz", [this](const QString& path) { emit skinChosen(path); });
    const auto open = [this](const QString& path) { emit listChosen(path); };
    InsertFileEntries(*mainListFilesMenu_, programDir_ + "data/", ".tvr", open);
    InsertFileEntries(*listFilesMenu_, programDir_ + "data/", ".tvr", open);
}

void WindowMenus::MarkSkin(const QString& path) {
    for (QAction* entry : skinMenu_->actions()) {
        // "Skin folder..." is created without data and so never gets a tick box.
        if (entry->data().isNull()) continue;
        entry->setCheckable(true);
        // Paths are compared as plain text, so the given path must be spelled as in the entry's
        // data. If none matches, for instance with a skin from another folder, all ticks are
        // cleared.
        entry->setChecked(entry->data().toString() == path);
    }
}

QList<QMenu*> WindowMenus::Menus() const { return {mainMenu, listMenu, skinMenu_, mainListMenu_}; }
