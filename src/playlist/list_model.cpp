/*
 * Keeps a list file as three tables (categories, titles, items) and writes every edit back as a
 * whole new file. An entry's number is its position: titles refer to categories, and items to
 * titles, by that number as text. The title and item tables end with a marker row that is never
 * saved. The add, rename and change methods follow one order: reload from the file, check limits
 * or positions, alter the tables, write, then note the change. TellChanges refreshes the shown
 * positions and emits the noted changes as signals.
 */
#include "playlist/list_model.h"

#include "platform/app_error.h"

#include <QSet>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace {

// "<prefix><n>" in a caller's buffer, as the file spells its numbered names.
class NumberedName {
public:
    // The prefix and the digits must fit the 32 bytes together; "Title" with the longest int needs
    // 16.
    NumberedName(const char* prefix) : length_(std::strlen(prefix)) { std::memcpy(buf_, prefix, length_); }
    // The view points into the buffer and has no closing NUL. The next call overwrites it, so two
    // names needed at once take two objects.
    std::string_view operator()(int n) {
        const auto r = std::to_chars(buf_ + length_, buf_ + sizeof buf_, n);
        return {buf_, size_t(r.ptr - buf_)};
    }

private:
    char buf_[32];
    size_t length_;
};

// Decimal texts of small numbers, each made when first asked for and then
// shared: ids repeat all over a list, and a shared copy costs no allocation.
// A reference handed out holds only until the next call.
class NumberTexts {
public:
    const QString& Of(int n) {
        // Numbers outside the table, such as the end marker's -1, share one spare text instead of
        // a slot.
        if (n < 0 || n > ListModel::kMaxEntries) {
            spare_ = QString::number(n);
            return spare_;
        }
        // Growing may move the texts, which is why an earlier reference stops being valid.
        if (size_t(n) >= texts_.size()) texts_.resize(size_t(n) + 1);
        QString& text = texts_[size_t(n)];
        if (text.isNull()) text = QString::number(n);
        return text;
    }
    // The value as read, shared when it is the plain decimal text of a small number.
    QString Text(IniDocument::Value found) {
        if (!found) return QString();
        const std::string_view raw = TrimIniValue(*found);
        int32_t n;
        // Only spellings that Of would reproduce exactly are shared: "7" and "0" are, while "07",
        // "+7" and "$7" keep their own text, because category references are compared as written.
        const bool canonical = !raw.empty() && raw.size() <= 4 && (raw == "0" || raw.front() != '0') &&
                               std::all_of(raw.begin(), raw.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (canonical && ParseIniInteger(raw, &n)) return Of(n);
        return IniDocument::TextOf(found, QString());
    }

private:
    std::vector<QString> texts_;
    QString spare_;
};

}  // namespace

QString LevelText(ListLevel level) {
    switch (level) {
        case ListLevel::Categories: return QStringLiteral("Main");
        case ListLevel::SubCategories: return QStringLiteral("Titels");
        case ListLevel::Items: return QStringLiteral("Afleveringen");
    }
    return QString();
}

// Compares with LevelText's own spellings, so the two directions cannot drift apart. Case matters,
// and an unknown text gives no level.
std::optional<ListLevel> LevelFromText(const QString& text) {
    for (ListLevel level : {ListLevel::Categories, ListLevel::SubCategories, ListLevel::Items})
        if (text == LevelText(level)) return level;
    return std::nullopt;
}

void ListModel::Note(Change::Kind kind, ListLevel level, int first, int count) {
    if (count <= 0) return;
    // Removals one after another at the same place are one run.
    if (!pending_.empty() && kind == Change::Removed) {
        Change& last = pending_.back();
        // Deleting three neighbours gives three removals at position 4, since the next entry moves
        // up each time; they become one change with first 4 and count 3.
        if (last.kind == kind && last.level == level && last.first == first) {
            last.count += count;
            return;
        }
    }
    pending_.push_back({kind, level, first, count});
}

// The shown positions are rebuilt before the first signal, so that a receiver reading them sees
// the final tables.
void ListModel::TellChanges() {
    FilterTitles(selectedMain);
    FilterItems();
    // The pending list is emptied before emitting; a change noted by a receiver then starts a new
    // list instead of altering the one being walked.
    for (const Change& c : std::exchange(pending_, {})) {
        switch (c.kind) {
            case Change::Inserted: emit entriesInserted(c.level, c.first, c.count); break;
            case Change::Changed: emit entryChanged(c.level, c.first); break;
            case Change::Removed: emit entriesRemoved(c.level, c.first, c.count); break;
        }
    }
}

void ListModel::SetListPath(const QString& path) {
    listPath = path;
    listIni = std::make_unique<IniFile>(path);
}

// Reads name0, name1 and so on up to the first missing or empty one. A gap ends the level: with
// name0 and name2 only name0 is loaded. This table has no marker row.
void ListModel::LoadMainLevel() {
    // Holding one document for the loop keeps all names from the same state of the file.
    const auto doc = listIni->Document();
    NumberedName key("name");
    categories.clear();
    for (int i = 0; i < kMaxEntries; ++i) {
        QString name = doc->ReadString("main", key(i), QString());
        if (name.isEmpty()) return;
        categories.append({std::move(name)});
    }
    // Full to the limit: every entry read counts, so a save keeps them all.
}

// Loads the titles of all categories; `category` only decides which are shown afterwards.
void ListModel::LoadTitleLevel(int category) {
    const auto doc = listIni->Document();
    NumberedName section("Title");
    NumberTexts numbers;
    titles.clear();
    // The section count bounds how many titles there can be; the extra place is for the end
    // marker.
    titles.reserve(std::min(doc->SectionCount(), kMaxEntries) + 1);
    for (int n = 0; n < kMaxEntries; ++n) {
        IniDocument::Value found[3];
        doc->FindKeys(section(n), {"name", "mainid", "follow"}, found);
        QString name = IniDocument::TextOf(found[0], QString());
        // A title without a name, or a section that is not there, ends the level. The row is still
        // appended, as the marker.
        const bool end = name.isEmpty();
        QString source = end ? QString() : IniDocument::TextOf(found[2], QString());
        titles.append({std::move(name), numbers.Text(found[1]), std::move(source)});
        if (end) {
            FilterTitles(category);
            return;
        }
    }
    // No end marker within the limit: all entries count, and the table still ends
    // with one so it keeps count + 1 entries.
    titles.append(ListTitle());
    FilterTitles(category);
}

void ListModel::FilterTitles(int category) {
    // The reference is compared as written: "01" is not category 1.
    const QString categoryText = QString::number(category);
    shownTitleSections.clear();
    for (int n = 0; n < TitleCount(); ++n)
        if (titles[n].mainId == categoryText) shownTitleSections.append(n);
}

// Unlike titles, items end at a titelid that is missing, unreadable or -1; an empty name does not
// end them.
void ListModel::LoadItemLevel() {
    const auto doc = listIni->Document();
    NumberedName section("URL");
    NumberTexts numbers;
    items.clear();
    items.reserve(std::min(doc->SectionCount(), kMaxEntries) + 1);
    for (int n = 0; n < kMaxEntries; ++n) {
        IniDocument::Value found[3];
        doc->FindKeys(section(n), {"titelid", "url", "name"}, found);
        const int32_t titleId = IniDocument::IntegerOf(found[0], -1);
        items.append({IniDocument::TextOf(found[2], QString()), IniDocument::TextOf(found[1], QString()),
                      numbers.Of(titleId)});
        if (titleId == -1) {
            FilterItems();
            return;
        }
    }
    // All rows up to the limit were items, so the marker has to be added here.
    items.append({QString(), QString(), QStringLiteral("-1")});
    FilterItems();
}

// Must run again after item positions move, because the shown list holds positions, not copies.
void ListModel::FilterItems() {
    const QString titleId = QString::number(selectedTitle);
    shownItemSections.clear();
    for (int n = 0; n < ItemCount(); ++n)
        if (items[n].titleId == titleId) shownItemSections.append(n);
}

QList<ListTitle> ListModel::ShownTitles() const {
    QList<ListTitle> shown;
    shown.reserve(shownTitleSections.size());
    // value() gives an empty title for a position outside the table, so the result keeps one row
    // per shown position.
    for (int section : shownTitleSections) shown.append(titles.value(section));
    return shown;
}

QList<ListItem> ListModel::ShownItems() const {
    QList<ListItem> shown;
    shown.reserve(shownItemSections.size());
    for (int section : shownItemSections) shown.append(items.value(section));
    return shown;
}

// Even the marker rows go, so the levels must be loaded before AppendItems, which takes the last
// row off, can run.
void ListModel::ClearListTables() {
    items.clear();
    titles.clear();
    categories.clear();
    // Their positions name entries no more.
    shownTitleSections.clear();
    shownItemSections.clear();
}

// An empty path opens the current list again. The path is set before loading because the load
// methods read through listIni.
void ListModel::OpenList(const QString& path) {
    const QString target = path.isEmpty() ? listPath : path;
    ClearListTables();
    SetListPath(target);
    LoadMainLevel();
    LoadTitleLevel(0);
    LoadItemLevel();
    currentLevel = ListLevel::Categories;
    emit modelReset();
}

// Reads the entered level from the file again, so changes to that table that were not saved are
// lost.
void ListModel::EnterLevel(ListLevel level) {
    currentLevel = level;
    if (level == ListLevel::Categories) LoadMainLevel();
    else if (level == ListLevel::Items) LoadItemLevel();
    else LoadTitleLevel(selectedMain);
    emit levelChanged(level);
}

// Builds the file from the tables alone, numbering sections by position. References are written as
// they stand, so whoever removes a row must have lowered them already.
QByteArray ListModel::SaveImage() const {
    IniWriter out;
    qsizetype estimate = 0;
    // Sizes the buffer roughly: the constants allow for headers and key names, the half on top for
    // characters that take several bytes in UTF-8.
    for (const ListItem& item : items) estimate += item.name.size() + item.url.size() + 48;
    for (const ListCategory& category : categories) estimate += category.name.size() + 24;
    for (const ListTitle& title : titles) estimate += title.name.size() + 24;
    out.Reserve(estimate * 3 / 2);
    NumberedName itemSection("URL"), mainKey("name"), titleSection("Title");
    // Leaves out the marker row. On loading, the first section number not found ends the level
    // instead.
    for (qsizetype n = 0; n + 1 < items.size(); ++n) {
        out.Section(itemSection(int(n)));
        out.Value("name", items[n].name);
        out.Value("titelid", items[n].titleId);
        out.Value("url", items[n].url);
    }
    if (!categories.isEmpty()) {
        out.Section("main");
        for (qsizetype i = 0; i < categories.size(); ++i) out.Value(mainKey(int(i)), categories[i].name);
    }
    for (qsizetype n = 0; n + 1 < titles.size(); ++n) {
        out.Section(titleSection(int(n)));
        out.Value("name", titles[n].name);
        out.Value("mainid", titles[n].mainId);
        if (!titles[n].source.isEmpty()) out.Value("follow", titles[n].source);
    }
    return out.Take();
}

// With no entries left the image is empty, and the file is removed rather than written empty.
void ListModel::WriteImage() {
    const QByteArray image = SaveImage();
    if (image.isEmpty()) listIni->Remove();
    else listIni->WriteAll(image);
}

// Replaces all three tables with the file's content. Edits begin with it so that they build on
// what the file holds now, including changes made by others.
void ListModel::ReloadLevels() {
    LoadMainLevel();
    LoadTitleLevel(selectedMain);
    LoadItemLevel();
}

// After a failed write the tables return to what the file holds, and the caller still gets the
// error.
void ListModel::WriteOrReload() {
    try {
        WriteImage();
    } catch (...) {
        ReloadLevels();
        throw;
    }
}

// Saves the tables without reloading first. If the write throws, they keep their changes and no
// reset is sent.
void ListModel::SaveList() {
    WriteImage();
    FilterTitles(selectedMain);
    FilterItems();
    emit modelReset();
}

int ListModel::AddItems(const QList<NewItem>& newItems, int titleSection) {
    ChangeScope scope(*this);
    ReloadLevels();
    const int first = ItemCount();
    const int added = AppendItems(newItems, titleSection);
    // Nothing was given or the table is full, so the file is left alone.
    if (added <= 0) return 0;
    WriteOrReload();
    Note(Change::Inserted, ListLevel::Items, first, added);
    scope.Done();
    return added;
}

int ListModel::AddItemsToNewTitle(const QList<NewItem>& newItems, const QString& titleName, int category) {
    ChangeScope scope(*this);
    ReloadLevels();
    // Room for at least one item is checked up front, so the append cannot come back with 0 and
    // leave an empty sub-category. Lack of room returns 0 here, where AddTitle throws.
    if (TitleCount() >= kMaxEntries || newItems.isEmpty() || ItemCount() >= kMaxEntries) return 0;
    // The new sub-category goes before the title level's end marker, and is
    // written with its items or not at all.
    const int section = TitleCount();
    const int first = ItemCount();
    titles.insert(section, {titleName, QString::number(category), QString()});
    const int added = AppendItems(newItems, section);
    WriteOrReload();
    Note(Change::Inserted, ListLevel::SubCategories, section);
    Note(Change::Inserted, ListLevel::Items, first, added);
    scope.Done();
    return added;
}

// The name must not be empty, since loading takes an empty name as the end of the categories. A
// name already in use is not refused.
int ListModel::AddCategory(const QString& name) {
    ChangeScope scope(*this);
    ReloadLevels();
    if (CategoryCount() >= kMaxEntries) throw AppError("The list has no room for another category.");
    const int category = CategoryCount();
    categories.append({name});
    WriteOrReload();
    Note(Change::Inserted, ListLevel::Categories, category);
    scope.Done();
    return category;
}

int ListModel::AddTitle(const QString& name, int category) {
    ChangeScope scope(*this);
    ReloadLevels();
    if (TitleCount() >= kMaxEntries) throw AppError("The list has no room for another sub-category.");
    // The marker's position becomes the new title's number, so existing item references stay
    // valid.
    const int section = TitleCount();
    titles.insert(section, {name, QString::number(category), QString()});
    WriteOrReload();
    Note(Change::Inserted, ListLevel::SubCategories, section);
    scope.Done();
    return section;
}

void ListModel::RenameCategory(int category, const QString& name) {
    ChangeScope scope(*this);
    ReloadLevels();
    // Checked after the reload, because the file may have become shorter since the caller took the
    // number.
    if (category < 0 || category >= CategoryCount()) return;
    categories[category].name = name;
    WriteOrReload();
    Note(Change::Changed, ListLevel::Categories, category);
    scope.Done();
}

void ListModel::RenameTitle(int section, const QString& name) {
    ChangeScope scope(*this);
    ReloadLevels();
    if (section < 0 || section >= TitleCount()) return;
    titles[section].name = name;
    WriteOrReload();
    Note(Change::Changed, ListLevel::SubCategories, section);
    scope.Done();
}

// Replaces name and address only; the item keeps its place and its sub-category.
void ListModel::ChangeItem(int section, const QString& name, const QString& url) {
    ChangeScope scope(*this);
    ReloadLevels();
    if (section < 0 || section >= ItemCount()) return;
    items[section].name = name;
    items[section].url = url;
    WriteOrReload();
    Note(Change::Changed, ListLevel::Items, section);
    scope.Done();
}

// Changes only the table; callers reload before and write after. With room for 3, five new items
// give 3 added and the last two are dropped.
int ListModel::AppendItems(const QList<NewItem>& newItems, int titleSection) {
    // Items past the limit would never be read back.
    const int added = int(std::min<qsizetype>(newItems.size(), kMaxEntries - ItemCount()));
    if (added <= 0) return 0;
    const QString titleId = QString::number(titleSection);
    // The table ends with the level's end marker: the new items go in before it.
    const ListItem end = items.takeLast();
    items.reserve(items.size() + added + 1);
    for (int k = 0; k < added; ++k) items.append({newItems[k].name, newItems[k].url, titleId});
    items.append(end);
    return added;
}

// Finds or creates the category and the sub-category, then adds the items whose address is new
// there. Names must match exactly, case included.
ListModel::Added ListModel::AddToTitle(const QString& category, const QString& title, const QList<NewItem>& newItems) {
    ChangeScope scope(*this);
    ReloadLevels();
    int main = IndexOfCategory(category);
    const bool newMain = main < 0;
    if (newMain && CategoryCount() >= kMaxEntries) throw AppError("The list has no room for another category.");
    // The number the category will get once appended; the tables stay untouched until all limits
    // are checked.
    if (newMain) main = CategoryCount();
    const QString mainId = QString::number(main);
    int section = -1;
    // The same title under another category does not count, and the first match ends the loop.
    for (qsizetype n = 0; n + 1 < titles.size() && section < 0; ++n)
        if (titles[n].name == title && titles[n].mainId == mainId) section = int(n);
    const bool newTitle = section < 0;
    if (newTitle && TitleCount() >= kMaxEntries) throw AppError("The list has no room for another sub-category.");
    if (newTitle) section = TitleCount();
    // An address the sub-category holds already is not added again.
    QSet<QString> known;
    for (qsizetype n = 0; n + 1 < items.size(); ++n)
        if (items[n].titleId == QString::number(section)) known.insert(items[n].url);
    QList<NewItem> fresh;
    for (const NewItem& item : newItems)
        if (!known.contains(item.url)) {
            // Remembering each accepted address also drops repeats within newItems.
            known.insert(item.url);
            fresh.append(item);
        }
    // Without a new address, category or sub-category there is nothing to write.
    if (fresh.isEmpty() && !newMain && !newTitle) return {section, 0};
    if (newMain) categories.append({category});
    if (newTitle) titles.insert(titles.size() - 1, {title, mainId, QString()});
    const int first = ItemCount();
    const int added = AppendItems(fresh, section);
    WriteOrReload();
    if (newMain) Note(Change::Inserted, ListLevel::Categories, main);
    if (newTitle) Note(Change::Inserted, ListLevel::SubCategories, section);
    // If a new sub-category got no items, the count is 0 and Note ignores it.
    Note(Change::Inserted, ListLevel::Items, first, added);
    scope.Done();
    return {section, added};
}

int ListModel::IndexOfCategory(const QString& name) const {
    for (qsizetype i = 0; i < categories.size(); ++i)
        if (categories[i].name == name) return int(i);
    return -1;
}
