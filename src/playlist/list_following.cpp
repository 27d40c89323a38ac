// Followed sub-categories: the address each follows is kept in its own section
// of the list file, and what a refresh finds goes in first, newest on top.
#include "playlist/list_model.h"

#include "platform/app_error.h"

#include <QHash>
#include <algorithm>

QList<ListModel::Followed> ListModel::FollowedTitles() {
    ReloadLevels();
    QList<Followed> followed;
    for (int n = 0; n < titleCount && n < titleSources.size(); ++n)
        if (!titleSources[n].isEmpty()) followed.append({n, titleNames.value(n), titleSources[n]});
    return followed;
}

ListModel::Added ListModel::AddFollowedTitle(const QString& category, const QString& title, const QString& source,
                                             const QList<NewItem>& items) {
    ChangeScope scope(*this);
    ReloadLevels();
    int main = int(mainNames.indexOf(category));
    const bool newMain = main < 0;
    if (newMain && mainCount >= kMaxEntries) throw AppError("The list has no room for another category.");
    if (titleCount >= kMaxEntries) throw AppError("The list has no room for another sub-category.");
    if (newMain) {
        main = int(mainNames.size());
        mainNames.append(category);
    }
    const int section = titleCount;
    const int first = itemCount;
    InsertTitleEntry(section, title, QString::number(main), source);
    const int added = AppendItems(items, section);
    WriteOrReload();
    if (newMain) mainCount = int(mainNames.size());
    ++titleCount;
    itemCount += added;
    if (newMain) Note(Change::Inserted, ListLevel::Categories, main);
    Note(Change::Inserted, ListLevel::SubCategories, section);
    if (added > 0) Note(Change::Inserted, ListLevel::Items, first, added);
    scope.Done();
    return {section, added};
}

QList<int> ListModel::AddAtTop(const QList<NewAtTop>& additions) {
    ChangeScope scope(*this);
    ReloadLevels();
    QList<int> counts;
    QHash<QString, int> sectionOf;
    for (int n = 0; n < titleCount && n < titleSources.size(); ++n)
        if (!titleSources[n].isEmpty() && !sectionOf.contains(titleSources[n])) sectionOf.insert(titleSources[n], n);
    struct Insertion {
        int first;
        int count;
    };
    QList<Insertion> insertions;
    for (const NewAtTop& addition : additions) {
        const auto found = sectionOf.constFind(addition.source);
        const int room = kMaxEntries - itemCount;
        const int count = found == sectionOf.cend() ? 0 : int(std::min<qsizetype>(addition.items.size(), room));
        counts.append(count);
        if (count <= 0) continue;
        const QString titleId = QString::number(*found);
        // Before the sub-category's first item; an empty one's go before the end marker.
        int at = int(itemTitleIds.indexOf(titleId));
        if (at < 0 || at > itemCount) at = itemCount;
        for (int k = count - 1; k >= 0; --k) {
            itemNames.insert(at, addition.items[k].name);
            itemUrls.insert(at, addition.items[k].url);
            itemTitleIds.insert(at, titleId);
        }
        itemCount += count;
        insertions.append({at, count});
    }
    if (insertions.isEmpty()) return counts;
    WriteOrReload();
    for (const Insertion& insertion : insertions) Note(Change::Inserted, ListLevel::Items, insertion.first, insertion.count);
    FilterItems();
    scope.Done();
    return counts;
}
