#pragma once

#include "platform/request_slot.h"
#include "sources/yt_dlp.h"

#include <QCoro/QCoroTask>
#include <QString>

class ListModel;

// Where the entries of a web playlist go: an existing sub-category (its
// section number), or a new one under a main category.
struct WebPlaylistTarget {
    int category = 0;        // for a new sub-category
    int titleSection = -1;   // an existing sub-category; -1: a new one
    QString newTitleName;    // the new sub-category's name
};

// Asks yt-dlp for the flat entry list of a playlist, channel or feed page.
// yt-dlp's failure is one sentence naming the page; no yt-dlp raises YtDlpMissing.
QCoro::Task<WebPlaylist> FetchWebPlaylist(QString address, CancelToken token, int timeoutMs = 120000);

// Adds the entries as items of the target, the new sub-category with them, in
// one save of the whole file (a failed write leaves the file as it was).
// Returns how many entries went in: the item level holds at most 9999.
int AddWebPlaylist(ListModel& model, const QList<WebPlaylistEntry>& entries, const WebPlaylistTarget& target);

// The message when only `added` of `total` entries found room.
QString WebPlaylistLimitMessage(int added, int total);
