#include "playlist/list_model.h"

#include "platform/app_error.h"

#include <QSet>
#include <algorithm>
#include <charconv>
#include <cstring>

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
    const QString categoryText = QString::number(category);
    NumberTexts numbers;
    shownTitleNames.clear();
    titleNames.clear();
    titleMainIds.clear();
    shownTitleSections.clear();
    titleCount = 0;
    shownTitleCount = 0;
    const int expected = std::min(doc->SectionCount(), kMaxEntries) + 1;
    titleNames.reserve(expected);
    titleMainIds.reserve(expected);
    for (int n = 0; n < kMaxEntries; ++n) {
        IniDocument::Value found[2];
        doc->FindKeys(section(n), {"name", "mainid"}, found);
        QString name = IniDocument::TextOf(found[0], QString());
        QString mainId = numbers.Text(found[1]);
        const bool end = name.isEmpty();
        if (!end && mainId == categoryText) {
            ++shownTitleCount;
            shownTitleNames.append(name);
            shownTitleSections.append(numbers.Of(n));
        }
        titleNames.append(std::move(name));
        titleMainIds.append(std::move(mainId));
        if (end) {
            titleCount = n;
            return;
        }
    }
    // No end marker within the limit: all entries count, and the tables still end
    // with one so they keep count + 1 entries.
    titleCount = kMaxEntries;
    titleNames.append(QString());
    titleMainIds.append(QString());
}

void ListModel::LoadItemLevel() {
    const auto doc = listIni->Document();
    NumberedName section("URL");
    NumberTexts numbers;
    itemUrls.clear();
    itemNames.clear();
    itemTitleIds.clear();
    shownItemNames.clear();
    shownItemUrls.clear();
    shownItemSections.clear();
    shownItemCount = 0;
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
            return;
        }
        if (titleId == selectedTitle) {
            ++shownItemCount;
            shownItemSections.append(numbers.Of(n));
            shownItemUrls.append(url);
            shownItemNames.append(name);
        }
        itemUrls.append(std::move(url));
        itemNames.append(std::move(name));
    }
    itemCount = kMaxEntries;
    itemTitleIds.append(QStringLiteral("-1"));
    itemUrls.append(QString());
    itemNames.append(QString());
}

void ListModel::ClearListTables() {
    itemUrls.clear();
    titleNames.clear();
    itemTitleIds.clear();
    itemNames.clear();
    titleMainIds.clear();
    mainNames.clear();
}

void ListModel::OpenList(const QString& path) {
    const QString target = path.isEmpty() ? listPath : path;
    ClearListTables();
    SetListPath(target);
    LoadMainLevel();
    LoadTitleLevel(0);
    LoadItemLevel();
    if (view_) view_->ResetToMain();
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
    if (view_) view_->ShowLevel();
}

int ListModel::AddItems(const QList<NewItem>& items, int titleSection) {
    ReloadLevels();
    const int added = AppendItems(items, titleSection);
    if (added <= 0) return 0;
    WriteOrReload();
    itemCount += added;
    return added;
}

int ListModel::AddItemsToNewTitle(const QList<NewItem>& items, const QString& titleName, int category) {
    ReloadLevels();
    if (titleCount >= kMaxEntries || items.isEmpty() || itemCount >= kMaxEntries) return 0;
    // The new sub-category goes before the title level's end marker, and is
    // written with its items or not at all.
    const int section = titleCount;
    titleNames.insert(section, titleName);
    titleMainIds.insert(section, QString::number(category));
    const int added = AppendItems(items, section);
    WriteOrReload();
    ++titleCount;
    itemCount += added;
    return added;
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
        titleNames.insert(titleNames.size() - 1, title);
        titleMainIds.insert(titleMainIds.size() - 1, mainId);
    }
    const int added = AppendItems(fresh, section);
    WriteOrReload();
    if (newMain) mainCount = int(mainNames.size());
    if (newTitle) ++titleCount;
    itemCount += added;
    return {section, added};
}
