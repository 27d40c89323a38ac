#pragma once

#include "playlist/ini_file.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One item to add: what the list shows and the address it plays.
struct NewItem {
    QString name;
    QString url;
};

// The entries of the three levels, as the list file holds them. A reference to
// the level above is text and compared as text: a sub-category's mainid is kept
// as written, so a value that names no category ("01", "x") stays as it was and
// matches none; an item's titelid is the number it reads as.
struct ListCategory {
    QString name;
};
struct ListTitle {
    QString name;
    QString mainId;  // the category's number (mainid)
    // The address a followed sub-category follows ("follow=" in its section,
    // a key readers without following pass over); empty for the others.
    QString source;
};
struct ListItem {
    QString name;
    QString url;
    QString titleId;  // the sub-category's section number (titelid)
};

// One field of every entry of a table, in its order.
template <class Entry>
QStringList Column(const QList<Entry>& table, QString Entry::*field) {
    QStringList texts;
    texts.reserve(table.size());
    for (const Entry& entry : table) texts.append(entry.*field);
    return texts;
}

// The three levels of a list, top down.
enum class ListLevel { Categories, SubCategories, Items };

// The level's name as places remember it ("Main", "Titels", "Afleveringen"):
// files written by earlier versions hold these words.
QString LevelText(ListLevel level);
std::optional<ListLevel> LevelFromText(const QString& text);

// The list document: the tables that mirror the list file, the filtered tables the
// browser shows and the selection.
//
// The file holds [main] name<i> (categories), [Title<n>] name/mainid
// (sub-categories) and [URL<n>] name/titelid/url (items). Each level is a run of
// numbers from 0 that ends at its own end marker; at most 9999 entries per level.
// The title and item tables keep their end marker as a last entry, so they hold
// count + 1 entries: new entries go in before it.
//
// Whoever shows the list follows its signals. Positions are those of the
// level's whole table (a category's number, a sub-category's or an item's
// section number), not rows shown. A change is told once it is complete and
// written; the shown tables are filtered again before.
class ListModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 9999;

    explicit ListModel(QObject* parent = nullptr) : QObject(parent) {}

    // Points the model at a list file without reading it.
    void SetListPath(const QString& path);
    IniFile& Ini() { return *listIni; }

    // Reading a level from the file; the title and item levels also filter
    // their shown tables (the sub-categories of `category`, the items of
    // `selectedTitle`). Nothing is told: the file is what the tables mirror.
    void LoadMainLevel();
    void LoadTitleLevel(int category);
    void LoadItemLevel();
    void ClearListTables();
    // Makes the file (empty: the current one) the current list, loads all three
    // levels, goes to its top level and tells modelReset.
    void OpenList(const QString& path = QString());
    // Goes to `level`: its table is read again (at the sub-category level those
    // of `selectedMain`) and levelChanged tells it, also when it was shown already.
    void EnterLevel(ListLevel level);
    // The save: rewrites the whole file from the tables, numbered from 0. The
    // tables may have been changed by hand, so whoever shows them is told
    // modelReset. An empty model leaves no file.
    void SaveList();
    // Adds items at the end of the item level, in sub-category `titleSection`, in
    // one save of the whole file: the tables are read again from the file first, so
    // the file as it is now is what grows. As many go in as the level has room for;
    // the result is how many. A failed write raises and leaves the file and the
    // item tables as they were.
    int AddItems(const QList<NewItem>& newItems, int titleSection);
    // Adds items to the sub-category `title` of the category `category`, made when
    // missing, in one save as AddItems does. An address that sub-category holds
    // already (or that came earlier in `newItems`) is left out.
    struct Added {
        int titleSection;  // the sub-category's section number
        int items;         // how many went in
    };
    Added AddToTitle(const QString& category, const QString& title, const QList<NewItem>& newItems);
    // The same into a new sub-category `titleName` of main category `category`,
    // made in the same save; nothing is written when no item finds room.
    int AddItemsToNewTitle(const QList<NewItem>& newItems, const QString& titleName, int category);
    // A category at the end of the top level, or a sub-category at the end of
    // its level, in one save; its number. A failed write raises and leaves the
    // file and the tables as they were; a full level raises too.
    int AddCategory(const QString& name);
    int AddTitle(const QString& name, int category);
    // New names (and an item's address) for one entry, in one save as above.
    // A position the level does not hold changes nothing.
    void RenameCategory(int category, const QString& name);
    void RenameTitle(int section, const QString& name);
    void ChangeItem(int section, const QString& name, const QString& url);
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

    // Following (list_following.cpp). A followed sub-category: its section
    // number, name and the address it follows.
    struct Followed {
        int titleSection;
        QString name;
        QString source;
    };
    // The followed sub-categories of the file as it is now.
    QList<Followed> FollowedTitles();
    // A new sub-category `title` following `source` in the category `category`
    // (made when missing), with `newItems` in that order, in one save. At most the
    // level's room goes in; the result says how many and where.
    Added AddFollowedTitle(const QString& category, const QString& title, const QString& source,
                           const QList<NewItem>& newItems);
    // Puts items first in the sub-categories following the given sources, in
    // the order given, in one save for all of them; a source no sub-category
    // follows any more (deleted meanwhile) takes none. How many went in, per
    // source, in the order given.
    struct NewAtTop {
        QString source;
        QList<NewItem> items;
    };
    QList<int> AddAtTop(const QList<NewAtTop>& additions);

    // The bytes the save writes (empty for an empty model).
    QByteArray SaveImage() const;

    QString listPath;
    std::unique_ptr<IniFile> listIni;
    ListLevel currentLevel = ListLevel::Categories;

    QList<ListCategory> categories;
    QList<ListTitle> titles;
    // The section numbers of the sub-categories of one category (the title
    // table's positions), in the table's order.
    QList<int> shownTitleSections;
    QList<ListItem> items;
    // The section numbers of the items of `selectedTitle`.
    QList<int> shownItemSections;

    // How many entries each level holds, its end marker aside.
    int CategoryCount() const { return int(categories.size()); }
    int TitleCount() const { return std::max(0, int(titles.size()) - 1); }
    int ItemCount() const { return std::max(0, int(items.size()) - 1); }
    int ShownTitleCount() const { return int(shownTitleSections.size()); }
    int ShownItemCount() const { return int(shownItemSections.size()); }
    // The entry of row `row` of a shown table; an empty one past its end.
    ListTitle ShownTitle(qsizetype row) const { return titles.value(shownTitleSections.value(row, -1)); }
    ListItem ShownItem(qsizetype row) const { return items.value(shownItemSections.value(row, -1)); }
    // The entries of a shown table, in its order.
    QList<ListTitle> ShownTitles() const;
    QList<ListItem> ShownItems() const;

    int selectedMain = 0;
    int selectedTitle = 0;
    int selectedItem = 0;
    QString openCategoryName;
    QString openTitleName;
    int playingItem = 0;

signals:
    // Entries [first, first + count) of the level's table are new.
    void entriesInserted(ListLevel level, int first, int count);
    // The entry's name (or an item's address) changed.
    void entryChanged(ListLevel level, int index);
    // Entries [first, first + count) went. Several removals are told in the
    // order they happened, each at the positions as they were then; later
    // entries' references are renumbered with them.
    void entriesRemoved(ListLevel level, int first, int count);
    // A list was opened, or the tables were replaced as a whole.
    void modelReset();
    // `currentLevel` was entered (again).
    void levelChanged(ListLevel level);

private:
    struct Change {
        enum Kind { Inserted, Changed, Removed } kind;
        ListLevel level;
        int first;
        int count;
    };
    // Changes are kept until the outermost operation making them is complete,
    // then told; an operation that fails tells none.
    class ChangeScope {
    public:
        explicit ChangeScope(ListModel& model) : model_(model) { ++model_.changeDepth_; }
        ~ChangeScope() {
            if (!left_ && --model_.changeDepth_ == 0) model_.pending_.clear();
        }
        // The operation is complete. The outermost one tells what changed, after
        // leaving, so that a listener may start an operation of its own.
        void Done() {
            if (model_.changeDepth_ != 1) return;
            left_ = true;
            model_.changeDepth_ = 0;
            model_.TellChanges();
        }

    private:
        ListModel& model_;
        bool left_ = false;
    };
    void Note(Change::Kind kind, ListLevel level, int first, int count = 1);
    void TellChanges();
    // The shown tables again from the whole ones, without reading the file.
    void FilterTitles(int category);
    void FilterItems();
    // The first category of that name; -1 when there is none.
    int IndexOfCategory(const QString& name) const;
    // Puts items before the item level's end marker, as many as fit; how many.
    int AppendItems(const QList<NewItem>& newItems, int titleSection);
    // The new content replaces the old file whole; a failed write leaves it as it was.
    void WriteImage();
    // The three levels read again from the file, as shown.
    void ReloadLevels();
    // WriteImage; when it fails, the tables are read back as the file has them
    // and the failure goes on.
    void WriteOrReload();

    std::vector<Change> pending_;
    int changeDepth_ = 0;
};
