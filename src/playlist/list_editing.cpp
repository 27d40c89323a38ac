// Deleting entries. An entry's identity is its number, so removing one lowers
// every later reference of its kind, and whatever hangs below it goes with it.
// Only the tables change; the save writes them. What went is told once the
// outermost deletion is complete.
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
    ChangeScope scope(*this);
    RemoveReferring(itemTitleIds, section, [this](qsizetype k) {
        itemNames.removeAt(k);
        itemUrls.removeAt(k);
        itemTitleIds.removeAt(k);
        --itemCount;
        Note(Change::Removed, ListLevel::Items, int(k));
    });
    scope.Done();
}

void ListModel::DeleteTitle(int section) {
    if (section < 0 || section >= titleNames.size() - 1) return;
    ChangeScope scope(*this);
    RemoveTitleEntry(section);
    --titleCount;
    Note(Change::Removed, ListLevel::SubCategories, section);
    DeleteItemsOfTitle(section);
    scope.Done();
}

void ListModel::DeleteTitlesOfCategory(int category) {
    ChangeScope scope(*this);
    RemoveReferring(titleMainIds, category, [this](qsizetype n) {
        RemoveTitleEntry(n);
        --titleCount;
        Note(Change::Removed, ListLevel::SubCategories, int(n));
        DeleteItemsOfTitle(int(n));
    });
    scope.Done();
}

void ListModel::DeleteCategory(int category) {
    if (category < 0 || category >= mainNames.size()) return;
    ChangeScope scope(*this);
    mainNames.removeAt(category);
    --mainCount;
    Note(Change::Removed, ListLevel::Categories, category);
    DeleteTitlesOfCategory(category);
    scope.Done();
}

void ListModel::DeleteItem(int section) {
    if (section < 0 || section >= itemNames.size() - 1) return;
    ChangeScope scope(*this);
    itemUrls.removeAt(section);
    itemTitleIds.removeAt(section);
    itemNames.removeAt(section);
    --itemCount;
    Note(Change::Removed, ListLevel::Items, section);
    scope.Done();
}

bool ListModel::DeleteSelected(const std::function<bool(const QString&)>& confirm) {
    QString name;
    std::function<void()> remove;
    if (currentLevel == ListLevel::Categories) {
        if (selectedMain < 0 || selectedMain >= mainNames.size()) return false;
        name = mainNames[selectedMain];
        remove = [this, i = selectedMain] { DeleteCategory(i); };
    } else if (currentLevel == ListLevel::SubCategories) {
        if (selectedTitle < 0 || selectedTitle >= shownTitleNames.size()) return false;
        name = shownTitleNames[selectedTitle];
        remove = [this, n = shownTitleSections[selectedTitle].toInt()] { DeleteTitle(n); };
    } else {
        if (selectedItem < 0 || selectedItem >= shownItemNames.size()) return false;
        name = shownItemNames[selectedItem];
        remove = [this, n = shownItemSections[selectedItem].toInt()] { DeleteItem(n); };
    }
    if (!confirm("Are you sure you want to delete '" + name + "'?")) return false;
    ChangeScope scope(*this);
    remove();
    WriteOrReload();
    scope.Done();
    return true;
}
