/*
 * Fetches a web playlist's entries through yt-dlp and adds them to the list model.
 * FetchWebPlaylist only reads; its entries are then handed to AddWebPlaylist, which changes the
 * model and checks the name and category of a new sub-category before adding anything.
 */
#include "sources/web_playlist_import.h"

#include "platform/app_error.h"
#include "playlist/list_model.h"
#include "sources/yt_dlp_words.h"


QCoro::Task<WebPlaylist> FetchWebPlaylist(QString address, CancelToken token, int timeoutMs) {
    QByteArray json;
    try {
        QCoro::Task<QByteArray> run = RunYtDlp(YtDlpPlaylistArguments(address), token, timeoutMs);
        json = co_await run;
    } catch (const YtDlpFailed& e) {
        // Its age is said, but no menu is named: the import does not know
        // whether the update is offered here.
        throw YtDlpPageFailure(address, e, false);
    }
    co_return ReadWebPlaylist(json);
}

int AddWebPlaylist(ListModel& model, const QList<WebPlaylistEntry>& entries, const WebPlaylistTarget& target) {
    QList<NewItem> items;
    items.reserve(entries.size());
    // simplified() turns line breaks and runs of blanks in a title into single blanks and trims
    // its ends.
    for (const WebPlaylistEntry& entry : entries) items.append({entry.title.simplified(), entry.address});
    // An existing section wins: the target's category and new name are then not looked at.
    if (target.titleSection >= 0) return model.AddItems(items, target.titleSection);
    const QString name = target.newTitleName.simplified();
    // A nameless sub-category would end the level where it stands.
    if (name.isEmpty()) throw AppError(QStringLiteral("The new sub-category needs a name."));
    // The category is checked against the count as it stands after this load, so the load comes
    // first.
    model.LoadMainLevel();
    if (target.category < 0 || target.category >= model.CategoryCount())
        throw AppError(QStringLiteral("Choose a main category for the new sub-category."));
    return model.AddItemsToNewTitle(items, name, target.category);
}

QString WebPlaylistLimitMessage(int added, int total) {
    return QStringLiteral("The list holds %1 items, the most it can: %2 of the %3 entries were added.")
        .arg(ListModel::kMaxEntries)
        .arg(added)
        .arg(total);
}
