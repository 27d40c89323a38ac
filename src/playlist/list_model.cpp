#include "playlist/list_model.h"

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
        const QString name = doc->ReadString("main", key(i), QString());
        if (name.isEmpty()) {
            mainCount = i;
            return;
        }
        mainNames.append(name);
    }
    // Full to the limit: every entry read counts, so a save keeps them all.
    mainCount = kMaxEntries;
}

void ListModel::LoadTitleLevel(int category) {
    const auto doc = listIni->Document();
    NumberedName section("Title");
    const QString categoryText = QString::number(category);
    shownTitleNames.clear();
    titleNames.clear();
    titleMainIds.clear();
    shownTitleSections.clear();
    titleCount = 0;
    shownTitleCount = 0;
    for (int n = 0; n < kMaxEntries; ++n) {
        const std::string_view s = section(n);
        const QString name = doc->ReadString(s, "name", QString());
        const QString mainId = doc->ReadString(s, "mainid", QString());
        titleNames.append(name);
        titleMainIds.append(mainId);
        if (name.isEmpty()) {
            titleCount = n;
            return;
        }
        if (mainId == categoryText) {
            ++shownTitleCount;
            shownTitleNames.append(name);
            shownTitleSections.append(QString::number(n));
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
    itemUrls.clear();
    itemNames.clear();
    itemTitleIds.clear();
    shownItemNames.clear();
    shownItemUrls.clear();
    shownItemSections.clear();
    shownItemCount = 0;
    itemCount = 0;
    for (int n = 0; n < kMaxEntries; ++n) {
        const std::string_view s = section(n);
        const int32_t titleId = doc->ReadInteger(s, "titelid", -1);
        const QString url = doc->ReadString(s, "url", QString());
        const QString name = doc->ReadString(s, "name", QString());
        itemTitleIds.append(QString::number(titleId));
        itemUrls.append(url);
        itemNames.append(name);
        if (titleId == -1) {
            itemCount = n;
            return;
        }
        if (titleId == selectedTitle) {
            ++shownItemCount;
            shownItemSections.append(QString::number(n));
            shownItemUrls.append(url);
            shownItemNames.append(name);
        }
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
    return out.Bytes();
}

void ListModel::Button3Click() {
    const QByteArray image = SaveImage();
    // The new content replaces the old file whole; a failed write leaves it as it was.
    if (image.isEmpty()) listIni->Remove();
    else listIni->WriteAll(image);
    if (view_) view_->ShowLevel();
}
