/*
 * Turns requests from outside into list files, items and skin paths, and puts items into the list
 * model. Sort classifies each request and gathers the results in a plan; only lists and imported
 * playlists write files on the way. The remaining methods work on the shared model, where the
 * meaning of `selectedTitle` depends on the level shown: a section number at the items level, a
 * row of the shown table at the sub-category level.
 */
#include "playlist/opening.h"

#include "platform/address_kind.h"
#include "platform/app_error.h"
#include "playlist/list_files.h"
#include "playlist/open_targets.h"
#include "playlist/playlist_formats.h"

#include <QDir>

namespace {

const QString kOpened = QStringLiteral("Opened");

QList<NewItem> ItemsOf(const Playlist& playlist) {
    QList<NewItem> items;
    items.reserve(playlist.entries.size());
    for (const PlaylistEntry& entry : playlist.entries) items.append({entry.title, entry.address});
    return items;
}

// For callers that need at least one entry. Sort reads playlists directly when it wants their
// entries, so there an empty one adds no items and reports no problem.
Playlist ReadFilledPlaylist(const QString& path) {
    Playlist playlist = ReadPlaylistFile(path);
    if (playlist.entries.isEmpty()) throw AppError(QStringLiteral("The playlist \"%1\" holds no entries.").arg(path));
    return playlist;
}

}  // namespace

// The try block sits inside the loop, so a request that fails becomes one problem and the rest are
// still sorted: a video, a missing file and a skin give one item, one problem and one skin.
OpenPlan Opening::Sort(const QStringList& requests, bool playlistEntries) {
    OpenPlan plan;
    for (const QString& request : requests) {
        try {
            const OpenTarget target = ClassifyOpen(request, QDir::currentPath());
            switch (target.kind) {
                case OpenKind::Video:
                    // Only while `items` is empty, so a later video does not replace the address
                    // to play first.
                    if (plan.items.isEmpty())
                        plan.firstAddress = AddressScheme(request.trimmed()) == QLatin1String("file")
                                                ? request.trimmed()
                                                : target.location;
                    plan.items.append({TitleForAddress(target.location), target.location});
                    break;
                // `programDir_` must end in a slash, as the folder name is appended directly.
                case OpenKind::List: plan.lists << TakeListInto(target.location, programDir_ + "data/"); break;
                case OpenKind::Skin: plan.skins << target.location; break;
                case OpenKind::Playlist:
                    if (playlistEntries) plan.items += ItemsOf(ReadPlaylistFile(target.location));
                    else plan.lists << ImportPlaylistAsList(target.location);
                    break;
            }
        } catch (const AppError& e) {
            plan.problems << e.Message();
        }
    }
    return plan;
}

// The playlist is read before a path is picked or anything is written, so an unreadable or empty
// one leaves no list file behind.
QString Opening::ImportPlaylistAsList(const QString& path) {
    const Playlist playlist = ReadFilledPlaylist(path);
    const QString list = FreeListPath(programDir_ + "data/", playlist.name);
    WriteListFile(list, ListFromPlaylist(playlist, playlist.name));
    return list;
}

QString Opening::NewList(const QString& path) {
    // "a.TVR" stays as it is, while "a.txt" becomes "a.txt.tvr".
    const QString file = path.endsWith(".tvr", Qt::CaseInsensitive) ? path : path + ".tvr";
    WriteListFile(file, "[main]\nname0=New Folder\n");
    return file;
}

QList<NewItem> Opening::PlaylistItems(const QString& path) { return ItemsOf(ReadFilledPlaylist(path)); }

void Opening::AddToOpened(const QList<NewItem>& items) { model_.AddToTitle(kOpened, kOpened, items); }

// Finds the item by its address and by the name TitleForAddress gives, the same name Sort gave it;
// an item renamed since then no longer matches and keeps its name.
void Opening::NameOpened(const QString& address, const QString& title) {
    const QString given = TitleForAddress(address);
    if (title.trimmed().isEmpty() || title == given) return;
    // The category's number is turned into text because a sub-category's `mainId` is compared as
    // text.
    const QString category = QString::number(Column(model_.categories, &ListCategory::name).indexOf(kOpened));
    for (int n = 0; n < model_.ItemCount(); ++n) {
        const ListItem& item = model_.items[n];
        if (item.url != address || item.name != given) continue;
        // A number outside the table yields an empty entry, whose name cannot match.
        const ListTitle kept = model_.titles.value(item.titleId.toInt());
        // "Opened" holds an address once.
        if (kept.name == kOpened && kept.mainId == category) return model_.ChangeItem(n, title, address);
    }
}

void Opening::AddToTitle(const QList<NewItem>& items, int titleSection) {
    if (titleSection == kOpenedSection) {
        AddToOpened(items);
        return;
    }
    // The items that fit are already saved when the error is raised: 10 items with room for 7
    // leave 7 in the list and report 3 of the 10.
    const int added = model_.AddItems(items, titleSection);
    if (added < items.size())
        throw AppError(QStringLiteral("The list is full: %1 of the %2 items could not be added.")
                           .arg(items.size() - added)
                           .arg(items.size()));
}

// Reads both levels from the file again, so the choices match what it holds now. `captions` and
// `sections` are filled in pairs, and an index into one must stay valid for the other.
TitleChoices Opening::ChoicesForTitle(const QString& newListChoice) {
    model_.LoadMainLevel();
    model_.LoadTitleLevel(model_.selectedMain);
    TitleChoices choices;
    if (!newListChoice.isEmpty()) {
        choices.captions << newListChoice;
        choices.sections << -1;
    }
    for (int n = 0; n < model_.TitleCount(); ++n) {
        bool known = false;
        const int main = model_.titles[n].mainId.toInt(&known);
        // A `mainId` that is no number, or names no category, shows as "?", so the sub-category
        // can still be chosen.
        const QString category = known ? model_.categories.value(main, {QStringLiteral("?")}).name : QStringLiteral("?");
        choices.captions << QStringLiteral("%1 / %2").arg(category, model_.titles[n].name);
        choices.sections << n;
        if (model_.currentLevel == ListLevel::Items && n == model_.selectedTitle) choices.current = choices.captions.last();
    }
    return choices;
}

int Opening::ShownTitle() const { return model_.currentLevel == ListLevel::Items ? model_.selectedTitle : -1; }

Playlist Opening::TitleToExport() const {
    int section = ShownTitle();
    // Here `selectedTitle` is a row and has to be translated: with shown sections 3 and 7, row 1
    // means section 7.
    if (model_.currentLevel == ListLevel::SubCategories && model_.selectedTitle >= 0 &&
        model_.selectedTitle < model_.shownTitleSections.size())
        section = model_.shownTitleSections[model_.selectedTitle];
    // Also refuses the end marker, which sits in the title table at position TitleCount().
    if (section < 0 || section >= model_.TitleCount())
        throw AppError(QStringLiteral("Choose a sub-category first: its items are what is exported."));
    return TitleAsPlaylist(model_, section);
}
