// Followed sub-categories: the address each follows is kept in its own section
// of the list file, and what a refresh finds goes in first, newest on top.
#include "playlist/list_model.h"

#include "platform/app_error.h"

#include <QHash>
#include <algorithm>

// Reads the file again first. The numbers returned are positions in the title table, so they hold
// only until a title before them is deleted.
QList<ListModel::Followed> ListModel::FollowedTitles() {
    ReloadLevels();
    QList<Followed> followed;
    for (int n = 0; n < TitleCount(); ++n)
        if (!titles[n].source.isEmpty()) followed.append({n, titles[n].name, titles[n].source});
    return followed;
}

// Reuses a category of exactly this name but adds a new sub-category even if one of the same title
// exists, unlike AddToTitle.
ListModel::Added ListModel::AddFollowedTitle(const QString& category, const QString& title, const QString& source,
                                             const QList<NewItem>& newItems) {
    ChangeScope scope(*this);
    ReloadLevels();
    int main = IndexOfCategory(category);
    const bool newMain = main < 0;
    // Both limits are tested before a table is touched, so a refusal leaves no half-added
    // category.
    if (newMain && CategoryCount() >= kMaxEntries) throw AppError("The list has no room for another category.");
    if (TitleCount() >= kMaxEntries) throw AppError("The list has no room for another sub-category.");
    if (newMain) {
        main = CategoryCount();
        categories.append({category});
    }
    // Both positions are those of the end markers now; the new rows take them and push the markers
    // back.
    const int section = TitleCount();
    const int first = ItemCount();
    titles.insert(section, {title, QString::number(main), source});
    const int added = AppendItems(newItems, section);
    // A failed write throws here, before a change is noted.
    WriteOrReload();
    if (newMain) Note(Change::Inserted, ListLevel::Categories, main);
    Note(Change::Inserted, ListLevel::SubCategories, section);
    if (added > 0) Note(Change::Inserted, ListLevel::Items, first, added);
    scope.Done();
    return {section, added};
}

// Returns one count per addition, in the same order; 0 stands for an unknown source, no items or
// no room.
QList<int> ListModel::AddAtTop(const QList<NewAtTop>& additions) {
    ChangeScope scope(*this);
    ReloadLevels();
    QList<int> counts;
    QHash<QString, int> sectionOf;
    // When two sub-categories follow the same address, the first receives the items.
    for (int n = 0; n < TitleCount(); ++n)
        if (!titles[n].source.isEmpty() && !sectionOf.contains(titles[n].source)) sectionOf.insert(titles[n].source, n);
    struct Insertion {
        int first;
        int count;
    };
    QList<Insertion> insertions;
    for (const NewAtTop& addition : additions) {
        const auto found = sectionOf.constFind(addition.source);
        // Worked out anew each time, since earlier additions have used up room.
        const int room = kMaxEntries - ItemCount();
        const int count = found == sectionOf.cend() ? 0 : int(std::min<qsizetype>(addition.items.size(), room));
        counts.append(count);
        if (count <= 0) continue;
        const QString titleId = QString::number(*found);
        // Before the sub-category's first item; an empty one's go before the end marker.
        const auto firstOfTitle = std::find_if(items.cbegin(), items.cend(),
                                               [&](const ListItem& item) { return item.titleId == titleId; });
        // With 5 items and the marker, a failed search gives 6, and the clamp brings it to 5, in
        // front of the marker.
        const int at = std::min(int(firstOfTitle - items.cbegin()), ItemCount());
        // Inserting backwards at one fixed position keeps the given order: C, B, A go in and read
        // A, B, C.
        for (int k = count - 1; k >= 0; --k) items.insert(at, {addition.items[k].name, addition.items[k].url, titleId});
        insertions.append({at, count});
    }
    if (insertions.isEmpty()) return counts;
    WriteOrReload();
    // Each position counts the insertions before it, so they must be told in this order.
    for (const Insertion& insertion : insertions) Note(Change::Inserted, ListLevel::Items, insertion.first, insertion.count);
    FilterItems();
    scope.Done();
    return counts;
}
