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

// Removes every entry of `table` (the end marker aside) whose `reference` is
// `removed`, calling `remove` with its position, then lowers the references
// above it.
template <class Entry, class Remove>
void RemoveReferring(QList<Entry>& table, QString Entry::*reference, int removed, Remove remove) {
    int id;
    for (qsizetype k = 0; k < table.size() - 1;) {
        if (ReferenceOf(table[k].*reference, &id) && id == removed) remove(k);  // the next entry moves into k
        else ++k;
    }
    for (qsizetype k = 0; k < table.size() - 1; ++k)
        if (ReferenceOf(table[k].*reference, &id) && id > removed) table[k].*reference = QString::number(id - 1);
}

}  // namespace

void ListModel::DeleteItemsOfTitle(int section) {
    ChangeScope scope(*this);
    RemoveReferring(items, &ListItem::titleId, section, [this](qsizetype k) {
        items.removeAt(k);
        Note(Change::Removed, ListLevel::Items, int(k));
    });
    scope.Done();
}

void ListModel::DeleteTitle(int section) {
    if (section < 0 || section >= titles.size() - 1) return;
    ChangeScope scope(*this);
    titles.removeAt(section);
    Note(Change::Removed, ListLevel::SubCategories, section);
    DeleteItemsOfTitle(section);
    scope.Done();
}

void ListModel::DeleteTitlesOfCategory(int category) {
    ChangeScope scope(*this);
    RemoveReferring(titles, &ListTitle::mainId, category, [this](qsizetype n) {
        titles.removeAt(n);
        Note(Change::Removed, ListLevel::SubCategories, int(n));
        DeleteItemsOfTitle(int(n));
    });
    scope.Done();
}

void ListModel::DeleteCategory(int category) {
    if (category < 0 || category >= categories.size()) return;
    ChangeScope scope(*this);
    categories.removeAt(category);
    Note(Change::Removed, ListLevel::Categories, category);
    DeleteTitlesOfCategory(category);
    scope.Done();
}

void ListModel::DeleteItem(int section) {
    if (section < 0 || section >= items.size() - 1) return;
    ChangeScope scope(*this);
    items.removeAt(section);
    Note(Change::Removed, ListLevel::Items, section);
    scope.Done();
}

bool ListModel::DeleteSelected(const std::function<bool(const QString&)>& confirm) {
    QString name;
    std::function<void()> remove;
    if (currentLevel == ListLevel::Categories) {
        if (selectedMain < 0 || selectedMain >= categories.size()) return false;
        name = categories[selectedMain].name;
        remove = [this, i = selectedMain] { DeleteCategory(i); };
    } else if (currentLevel == ListLevel::SubCategories) {
        if (selectedTitle < 0 || selectedTitle >= shownTitleSections.size()) return false;
        name = ShownTitle(selectedTitle).name;
        remove = [this, n = shownTitleSections[selectedTitle]] { DeleteTitle(n); };
    } else {
        if (selectedItem < 0 || selectedItem >= shownItemSections.size()) return false;
        name = ShownItem(selectedItem).name;
        remove = [this, n = shownItemSections[selectedItem]] { DeleteItem(n); };
    }
    if (!confirm("Are you sure you want to delete '" + name + "'?")) return false;
    ChangeScope scope(*this);
    remove();
    WriteOrReload();
    scope.Done();
    return true;
}
