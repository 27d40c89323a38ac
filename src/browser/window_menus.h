#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class OpenDialogs;
class PlayerPanel;
class QAction;
class QMenu;
class QWidget;
class RecentOpened;

// The pages of the options window that menus lead to.
enum class OptionsPage { GeneralSettings, List, SearchVideos, HtmlParser, OnlinePlaylists, About };

// The main window's menus: the main menu (a right click on the window, the
// skin's menu button), the list's menu on its rows, and their submenus. An
// entry that belongs to an object is built on it (opening, the player); the
// others are asked for by signals and answered by whoever owns what they lead to.
class WindowMenus : public QObject {
    Q_OBJECT
public:
    // `programDir` is read at each use: start-up finds it after construction.
    WindowMenus(QWidget& window, OpenDialogs& dialogs, RecentOpened& recent, const QString& programDir);

    // The main menu's entries, once the player's side exists.
    void BuildMainMenu(PlayerPanel& player);
    // The list files and the skin packages of the program folder, as entries.
    void FillFileEntries();
    // Marks the skin in use in the skin menu.
    void MarkSkin(const QString& path);
    // Every menu drawn in the skin's colours.
    QList<QMenu*> Menus() const;

    QMenu* mainMenu = nullptr;
    // The list's menu, on its rows and on empty list space.
    QMenu* listMenu = nullptr;
    QAction* playFileAction = nullptr;

signals:
    void optionsPageRequested(OptionsPage page);
    void wizardRequested();
    void webPlaylistRequested();
    void playFileRequested();
    void deleteRequested();
    void exitRequested();
    // A list file, a skin (package or folder), or recent files and addresses.
    void listChosen(const QString& path);
    void skinChosen(const QString& path);
    void openRequested(const QStringList& requests);

private:
    void CreateListMenus();
    // "Import Playlist..." and "Export as..." in either List submenu; the main
    // one also has "Recent".
    void AddPlaylistEntries(QMenu* list, bool main);
    void AddNewListEntry(QMenu* list, const QString& caption, const char* name);
    void AddPageEntry(QMenu* menu, const QString& caption, OptionsPage page, const char* name = nullptr);

    QWidget& window_;
    OpenDialogs& dialogs_;
    RecentOpened& recent_;
    const QString& programDir_;
    QMenu* skinMenu_ = nullptr;
    QMenu* mainListMenu_ = nullptr;
    QMenu* mainListFilesMenu_ = nullptr;
    QMenu* listFilesMenu_ = nullptr;
};
