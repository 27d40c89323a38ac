// Deleting entries. An entry's identity is its number, so removing one lowers
// every later reference of its kind, and whatever hangs below it goes with it.
// Only the tables change; the save writes them.
#include "playlist/list_model.h"

namespace {

// A reference read as a whole number; a text that is none never matches.
bool ReferenceOf(const QString& text, int* value) {
    const QByteArray bytes = text.toLatin1();
    int32_t v;
    if (!ParseIniInteger({bytes.constData(), size_t(bytes.size())}, &v)) return false;
    *value = v;
    return true;
}

}  // namespace

void ListModel::DeleteItemsOfTitle(int section) {
    int id;
    for (qsizetype k = 0; k < itemNames.size() - 1;) {
        if (ReferenceOf(itemTitleIds[k], &id) && id == section) {
            itemNames.removeAt(k);
            itemUrls.removeAt(k);
            itemTitleIds.removeAt(k);
            --itemCount;
            continue;
        }
        ++k;
    }
    for (qsizetype k = 0; k < itemNames.size() - 1; ++k)
        if (ReferenceOf(itemTitleIds[k], &id) && id > section) itemTitleIds[k] = QString::number(id - 1);
}

void ListModel::DeleteTitle(int section) {
    if (section < 0 || section >= titleNames.size() - 1) return;
    titleNames.removeAt(section);
    titleMainIds.removeAt(section);
    DeleteItemsOfTitle(section);
    --titleCount;
}

void ListModel::DeleteTitlesOfCategory(int category) {
    int id;
    for (qsizetype n = 0; n < titleNames.size() - 1;) {
        if (ReferenceOf(titleMainIds[n], &id) && id == category) {
            titleNames.removeAt(n);
            titleMainIds.removeAt(n);
            DeleteItemsOfTitle(int(n));
            --titleCount;
            continue;
        }
        ++n;
    }
    for (qsizetype n = 0; n < titleNames.size() - 1; ++n)
        if (ReferenceOf(titleMainIds[n], &id) && id > category) titleMainIds[n] = QString::number(id - 1);
}

void ListModel::DeleteCategory(int category) {
    if (category < 0 || category >= mainNames.size()) return;
    mainNames.removeAt(category);
    --mainCount;
    DeleteTitlesOfCategory(category);
}

void ListModel::DeleteItem(int section) {
    if (section < 0 || section >= itemNames.size() - 1) return;
    itemUrls.removeAt(section);
    itemTitleIds.removeAt(section);
    itemNames.removeAt(section);
    --itemCount;
}

bool ListModel::Delete1Click(const std::function<bool(const QString&)>& confirm) {
    QString name;
    std::function<void()> remove;
    if (currentLevel == kMain) {
        if (selectedMain < 0 || selectedMain >= mainNames.size()) return false;
        name = mainNames[selectedMain];
        remove = [this, i = selectedMain] { DeleteCategory(i); };
    } else if (currentLevel == kTitles) {
        if (selectedTitle < 0 || selectedTitle >= shownTitleNames.size()) return false;
        name = shownTitleNames[selectedTitle];
        remove = [this, n = shownTitleSections[selectedTitle].toInt()] { DeleteTitle(n); };
    } else {
        if (selectedItem < 0 || selectedItem >= shownItemNames.size()) return false;
        name = shownItemNames[selectedItem];
        remove = [this, n = shownItemSections[selectedItem].toInt()] { DeleteItem(n); };
    }
    if (!confirm("Are you sure you want to delete '" + name + "'?")) return false;
    remove();
    Button3Click();
    return true;
}
