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

// Removes every entry (the end marker aside) whose reference is `removed`,
// calling `remove` with its position, then lowers the references above it.
template <class Remove>
void RemoveReferring(QStringList& references, int removed, Remove remove) {
    int id;
    for (qsizetype k = 0; k < references.size() - 1;) {
        if (ReferenceOf(references[k], &id) && id == removed) remove(k);  // the next entry moves into k
        else ++k;
    }
    for (qsizetype k = 0; k < references.size() - 1; ++k)
        if (ReferenceOf(references[k], &id) && id > removed) references[k] = QString::number(id - 1);
}

}  // namespace

void ListModel::DeleteItemsOfTitle(int section) {
    RemoveReferring(itemTitleIds, section, [this](qsizetype k) {
        itemNames.removeAt(k);
        itemUrls.removeAt(k);
        itemTitleIds.removeAt(k);
        --itemCount;
    });
}

void ListModel::DeleteTitle(int section) {
    if (section < 0 || section >= titleNames.size() - 1) return;
    titleNames.removeAt(section);
    titleMainIds.removeAt(section);
    DeleteItemsOfTitle(section);
    --titleCount;
}

void ListModel::DeleteTitlesOfCategory(int category) {
    RemoveReferring(titleMainIds, category, [this](qsizetype n) {
        titleNames.removeAt(n);
        titleMainIds.removeAt(n);
        DeleteItemsOfTitle(int(n));
        --titleCount;
    });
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

bool ListModel::DeleteSelected(const std::function<bool(const QString&)>& confirm) {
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
    SaveList();
    return true;
}
