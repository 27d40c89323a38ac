#pragma once

#include "playlist/ini_file.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// One item to add: what the list shows and the address it plays.
struct NewItem {
    QString name;
    QString url;
};

// What the list model asks of whoever shows it (the list browser).
class ListView {
public:
    virtual ~ListView() = default;
    // Reloads and shows the level in `currentLevel`.
    virtual void ShowLevel() = 0;
    // Goes back to the top level of a newly opened list, nothing highlighted.
    virtual void ResetToMain() = 0;
};

// The list document: the tables that mirror the list file, the filtered tables the
// browser shows, the counts that number new entries and the selection.
//
// The file holds [main] name<i> (categories), [Title<n>] name/mainid
// (sub-categories) and [URL<n>] name/titelid/url (items). Each level is a run of
// numbers from 0 that ends at its own end marker; at most 9999 entries per level.
// The title and item tables keep their end marker as a last entry, so they hold
// count + 1 entries.
class ListModel {
public:
    static constexpr int kMaxEntries = 9999;
    static inline const QString kMain = QStringLiteral("Main");
    static inline const QString kTitles = QStringLiteral("Titels");
    static inline const QString kItems = QStringLiteral("Afleveringen");

    void SetView(ListView* view) { view_ = view; }

    // Points the model at a list file without reading it.
    void SetListPath(const QString& path);
    IniFile& Ini() { return *listIni; }

    void LoadMainLevel();
    void LoadTitleLevel(int category);
    void LoadItemLevel();
    void ClearListTables();
    // Makes the file (empty: the current one) the current list, loads all three
    // levels and shows its top level.
    void OpenList(const QString& path = QString());
    // The save: rewrites the whole file from the tables, numbered from 0, then
    // shows the current level again. An empty model leaves no file.
    void SaveList();
    // Adds items at the end of the item level, in sub-category `titleSection`, in
    // one save of the whole file: the tables are read again from the file first, so
    // the file as it is now is what grows. As many go in as the level has room for;
    // the result is how many. A failed write raises and leaves the file and the
    // item tables as they were.
    int AddItems(const QList<NewItem>& items, int titleSection);
    // Adds items to the sub-category `title` of the category `category`, made when
    // missing, in one save as AddItems does. An address that sub-category holds
    // already (or that came earlier in `items`) is left out.
    struct Added {
        int titleSection;  // the sub-category's section number
        int items;         // how many went in
    };
    Added AddToTitle(const QString& category, const QString& title, const QList<NewItem>& items);
    // The same into a new sub-category `titleName` of main category `category`,
    // made in the same save; nothing is written when no item finds room.
    int AddItemsToNewTitle(const QList<NewItem>& items, const QString& titleName, int category);
    // Deleting: the tables change, the save writes them.
    void DeleteCategory(int category);
    void DeleteTitlesOfCategory(int category);
    void DeleteTitle(int section);
    void DeleteItemsOfTitle(int section);
    void DeleteItem(int section);
    // Deletes the entry selected last at the level shown, once `confirm` agrees
    // to the question it is given, and saves. Nothing happens when the selection
    // is not a shown entry. True when something was deleted.
    bool DeleteSelected(const std::function<bool(const QString&)>& confirm);

    // The bytes the save writes (empty for an empty model).
    QByteArray SaveImage() const;

    QString listPath;
    std::unique_ptr<IniFile> listIni;
    QString currentLevel = kMain;

    QStringList mainNames;
    int mainCount = 0;

    QStringList titleNames;
    QStringList titleMainIds;
    int titleCount = 0;
    QStringList shownTitleNames;
    QStringList shownTitleSections;
    int shownTitleCount = 0;

    QStringList itemNames;
    QStringList itemUrls;
    QStringList itemTitleIds;
    int itemCount = 0;
    QStringList shownItemNames;
    QStringList shownItemUrls;
    QStringList shownItemSections;
    int shownItemCount = 0;

    int selectedMain = 0;
    int selectedTitle = 0;
    int selectedItem = 0;
    QString openCategoryName;
    QString openTitleName;
    int playingItem = 0;

private:
    // Puts items before the item level's end marker, as many as fit; how many.
    int AppendItems(const QList<NewItem>& items, int titleSection);
    // The new content replaces the old file whole; a failed write leaves it as it was.
    void WriteImage();
    // The three levels read again from the file, as shown.
    void ReloadLevels();
    // WriteImage; when it fails, the tables are read back as the file has them
    // and the failure goes on.
    void WriteOrReload();

    ListView* view_ = nullptr;
};
