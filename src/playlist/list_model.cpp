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
    NumberedName(const char* prefix) : length_(std::strlen(prefix)) { std::memcpy(buf_, prefix, length_); }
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
        if (n < 0 || n > ListModel::kMaxEntries) {
            spare_ = QString::number(n);
            return spare_;
        }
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
        if (last.kind == kind && last.level == level && last.first == first) {
            last.count += count;
            return;
        }
    }
    pending_.push_back({kind, level, first, count});
}

void ListModel::TellChanges() {
    FilterTitles(selectedMain);
    FilterItems();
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

void ListModel::LoadMainLevel() {
    const auto doc = listIni->Document();
    NumberedName key("name");
    mainNames.clear();
    for (int i = 0; i < kMaxEntries; ++i) {
        QString name = doc->ReadString("main", key(i), QString());
        if (name.isEmpty()) {
            mainCount = i;
            return;
        }
        mainNames.append(std::move(name));
    }
    // Full to the limit: every entry read counts, so a save keeps them all.
    mainCount = kMaxEntries;
}

void ListModel::LoadTitleLevel(int category) {
    const auto doc = listIni->Document();
    NumberedName section("Title");
    NumberTexts numbers;
    titleNames.clear();
    titleMainIds.clear();
    titleSources.clear();
    titleCount = 0;
    const int expected = std::min(doc->SectionCount(), kMaxEntries) + 1;
    titleNames.reserve(expected);
    titleMainIds.reserve(expected);
    for (int n = 0; n < kMaxEntries; ++n) {
        IniDocument::Value found[3];
        doc->FindKeys(section(n), {"name", "mainid", "follow"}, found);
        QString name = IniDocument::TextOf(found[0], QString());
        const bool end = name.isEmpty();
        titleNames.append(std::move(name));
        titleMainIds.append(numbers.Text(found[1]));
        titleSources.append(end ? QString() : IniDocument::TextOf(found[2], QString()));
        if (end) {
            titleCount = n;
            FilterTitles(category);
            return;
        }
    }
    // No end marker within the limit: all entries count, and the tables still end
    // with one so they keep count + 1 entries.
    titleCount = kMaxEntries;
    titleNames.append(QString());
    titleMainIds.append(QString());
    titleSources.append(QString());
    FilterTitles(category);
}

void ListModel::FilterTitles(int category) {
    // The reference is compared as written: "01" is not category 1.
    const QString categoryText = QString::number(category);
    shownTitleNames.clear();
    shownTitleSections.clear();
    shownTitleCount = 0;
    for (qsizetype n = 0; n < titleCount && n < titleNames.size(); ++n) {
        if (titleMainIds.value(n) != categoryText) continue;
        ++shownTitleCount;
        shownTitleNames.append(titleNames[n]);
        shownTitleSections.append(QString::number(n));
    }
}

void ListModel::LoadItemLevel() {
    const auto doc = listIni->Document();
    NumberedName section("URL");
    NumberTexts numbers;
    itemUrls.clear();
    itemNames.clear();
    itemTitleIds.clear();
    itemCount = 0;
    const int expected = std::min(doc->SectionCount(), kMaxEntries) + 1;
    itemTitleIds.reserve(expected);
    itemUrls.reserve(expected);
    itemNames.reserve(expected);
    for (int n = 0; n < kMaxEntries; ++n) {
        IniDocument::Value found[3];
        doc->FindKeys(section(n), {"titelid", "url", "name"}, found);
        const int32_t titleId = IniDocument::IntegerOf(found[0], -1);
        QString url = IniDocument::TextOf(found[1], QString());
        QString name = IniDocument::TextOf(found[2], QString());
        itemTitleIds.append(numbers.Of(titleId));
        if (titleId == -1) {
            itemUrls.append(url);
            itemNames.append(name);
            itemCount = n;
            FilterItems();
            return;
        }
        itemUrls.append(std::move(url));
        itemNames.append(std::move(name));
    }
    itemCount = kMaxEntries;
    itemTitleIds.append(QStringLiteral("-1"));
    itemUrls.append(QString());
    itemNames.append(QString());
    FilterItems();
}

void ListModel::FilterItems() {
    const QString titleId = QString::number(selectedTitle);
    shownItemNames.clear();
    shownItemUrls.clear();
    shownItemSections.clear();
    shownItemCount = 0;
    for (qsizetype n = 0; n < itemCount && n < itemNames.size(); ++n) {
        if (itemTitleIds.value(n) != titleId) continue;
        ++shownItemCount;
        shownItemSections.append(QString::number(n));
        shownItemUrls.append(itemUrls.value(n));
        shownItemNames.append(itemNames[n]);
    }
}

void ListModel::ClearListTables() {
    itemUrls.clear();
    titleNames.clear();
    itemTitleIds.clear();
    itemNames.clear();
    titleMainIds.clear();
    titleSources.clear();
    mainNames.clear();
}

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

void ListModel::EnterLevel(ListLevel level) {
    currentLevel = level;
    if (level == ListLevel::Categories) LoadMainLevel();
    else if (level == ListLevel::Items) LoadItemLevel();
    else LoadTitleLevel(selectedMain);
    emit levelChanged(level);
}

QByteArray ListModel::SaveImage() const {
    IniWriter out;
    qsizetype estimate = 0;
    for (const QStringList* table : {&itemNames, &itemUrls, &mainNames, &titleNames})
        for (const QString& text : *table) estimate += text.size() + 24;
    out.Reserve(estimate * 3 / 2);
    NumberedName itemSection("URL"), mainKey("name"), titleSection("Title");
    for (qsizetype n = 0; n + 1 < itemNames.size(); ++n) {
        out.Section(itemSection(int(n)));
        out.Value("name", itemNames[n]);
        out.Value("titelid", itemTitleIds.value(n));
        out.Value("url", itemUrls.value(n));
    }
    if (!mainNames.isEmpty()) {
        out.Section("main");
        for (qsizetype i = 0; i < mainNames.size(); ++i) out.Value(mainKey(int(i)), mainNames[i]);
    }
    for (qsizetype n = 0; n + 1 < titleNames.size(); ++n) {
        out.Section(titleSection(int(n)));
        out.Value("name", titleNames[n]);
        out.Value("mainid", titleMainIds.value(n));
        if (const QString source = titleSources.value(n); !source.isEmpty()) out.Value("follow", source);
    }
    return out.Take();
}

void ListModel::WriteImage() {
    const QByteArray image = SaveImage();
    if (image.isEmpty()) listIni->Remove();
    else listIni->WriteAll(image);
}

void ListModel::ReloadLevels() {
    LoadMainLevel();
    LoadTitleLevel(selectedMain);
    LoadItemLevel();
}

void ListModel::WriteOrReload() {
    try {
        WriteImage();
    } catch (...) {
        ReloadLevels();
        throw;
    }
}

void ListModel::SaveList() {
    WriteImage();
    FilterTitles(selectedMain);
    FilterItems();
    emit modelReset();
}

int ListModel::AddItems(const QList<NewItem>& items, int titleSection) {
    ChangeScope scope(*this);
    ReloadLevels();
    const int first = itemCount;
    const int added = AppendItems(items, titleSection);
    if (added <= 0) return 0;
    WriteOrReload();
    itemCount += added;
    Note(Change::Inserted, ListLevel::Items, first, added);
    scope.Done();
    return added;
}

int ListModel::AddItemsToNewTitle(const QList<NewItem>& items, const QString& titleName, int category) {
    ChangeScope scope(*this);
    ReloadLevels();
    if (titleCount >= kMaxEntries || items.isEmpty() || itemCount >= kMaxEntries) return 0;
    // The new sub-category goes before the title level's end marker, and is
    // written with its items or not at all.
    const int section = titleCount;
    const int first = itemCount;
    InsertTitleEntry(section, titleName, QString::number(category));
    const int added = AppendItems(items, section);
    WriteOrReload();
    ++titleCount;
    itemCount += added;
    Note(Change::Inserted, ListLevel::SubCategories, section);
    Note(Change::Inserted, ListLevel::Items, first, added);
    scope.Done();
    return added;
}

int ListModel::AddCategory(const QString& name) {
    ChangeScope scope(*this);
    ReloadLevels();
    if (mainCount >= kMaxEntries) throw AppError("The list has no room for another category.");
    const int category = mainCount;
    mainNames.append(name);
    WriteOrReload();
    mainCount = int(mainNames.size());
    Note(Change::Inserted, ListLevel::Categories, category);
    scope.Done();
    return category;
}

int ListModel::AddTitle(const QString& name, int category) {
    ChangeScope scope(*this);
    ReloadLevels();
    if (titleCount >= kMaxEntries) throw AppError("The list has no room for another sub-category.");
    const int section = titleCount;
    InsertTitleEntry(section, name, QString::number(category));
    WriteOrReload();
    ++titleCount;
    Note(Change::Inserted, ListLevel::SubCategories, section);
    scope.Done();
    return section;
}

void ListModel::RenameCategory(int category, const QString& name) {
    ChangeScope scope(*this);
    ReloadLevels();
    if (category < 0 || category >= mainCount) return;
    mainNames[category] = name;
    WriteOrReload();
    Note(Change::Changed, ListLevel::Categories, category);
    scope.Done();
}

void ListModel::RenameTitle(int section, const QString& name) {
    ChangeScope scope(*this);
    ReloadLevels();
    if (section < 0 || section >= titleCount) return;
    titleNames[section] = name;
    WriteOrReload();
    Note(Change::Changed, ListLevel::SubCategories, section);
    scope.Done();
}

void ListModel::ChangeItem(int section, const QString& name, const QString& url) {
    ChangeScope scope(*this);
    ReloadLevels();
    if (section < 0 || section >= itemCount) return;
    itemNames[section] = name;
    itemUrls[section] = url;
    WriteOrReload();
    Note(Change::Changed, ListLevel::Items, section);
    scope.Done();
}

int ListModel::AppendItems(const QList<NewItem>& items, int titleSection) {
    // Items past the limit would never be read back.
    const int added = int(std::min<qsizetype>(items.size(), kMaxEntries - itemCount));
    if (added <= 0) return 0;
    const QString titleId = QString::number(titleSection);
    // The tables end with the level's end marker: the new items go in before it.
    const QString endName = itemNames.takeLast(), endUrl = itemUrls.takeLast(), endId = itemTitleIds.takeLast();
    for (QStringList* table : {&itemNames, &itemUrls, &itemTitleIds}) table->reserve(table->size() + added + 1);
    for (int k = 0; k < added; ++k) {
        itemNames.append(items[k].name);
        itemUrls.append(items[k].url);
        itemTitleIds.append(titleId);
    }
    itemNames.append(endName);
    itemUrls.append(endUrl);
    itemTitleIds.append(endId);
    return added;
}

ListModel::Added ListModel::AddToTitle(const QString& category, const QString& title, const QList<NewItem>& items) {
    ChangeScope scope(*this);
    ReloadLevels();
    int main = int(mainNames.indexOf(category));
    const bool newMain = main < 0;
    if (newMain && mainCount >= kMaxEntries) throw AppError("The list has no room for another category.");
    if (newMain) main = int(mainNames.size());
    const QString mainId = QString::number(main);
    int section = -1;
    for (qsizetype n = 0; n + 1 < titleNames.size() && section < 0; ++n)
        if (titleNames[n] == title && titleMainIds[n] == mainId) section = int(n);
    const bool newTitle = section < 0;
    if (newTitle && titleCount >= kMaxEntries) throw AppError("The list has no room for another sub-category.");
    if (newTitle) section = titleCount;
    // An address the sub-category holds already is not added again.
    QSet<QString> known;
    for (qsizetype n = 0; n + 1 < itemUrls.size(); ++n)
        if (itemTitleIds[n] == QString::number(section)) known.insert(itemUrls[n]);
    QList<NewItem> fresh;
    for (const NewItem& item : items)
        if (!known.contains(item.url)) {
            known.insert(item.url);
            fresh.append(item);
        }
    if (fresh.isEmpty() && !newMain && !newTitle) return {section, 0};
    if (newMain) mainNames.append(category);
    if (newTitle) {
        InsertTitleEntry(int(titleNames.size() - 1), title, mainId);
    }
    const int first = itemCount;
    const int added = AppendItems(fresh, section);
    WriteOrReload();
    if (newMain) mainCount = int(mainNames.size());
    if (newTitle) ++titleCount;
    itemCount += added;
    if (newMain) Note(Change::Inserted, ListLevel::Categories, main);
    if (newTitle) Note(Change::Inserted, ListLevel::SubCategories, section);
    Note(Change::Inserted, ListLevel::Items, first, added);
    scope.Done();
    return {section, added};
}

void ListModel::InsertTitleEntry(int section, const QString& name, const QString& mainId, const QString& source) {
    // Tables made by hand may lack the sources; they line up with the names first.
    titleSources.resize(titleNames.size());
    titleNames.insert(section, name);
    titleMainIds.insert(section, mainId);
    titleSources.insert(section, source);
}

void ListModel::RemoveTitleEntry(qsizetype section) {
    titleNames.removeAt(section);
    titleMainIds.removeAt(section);
    if (section < titleSources.size()) titleSources.removeAt(section);
}
