#pragma once

#include <QString>
#include <QStringList>

class ListModel;

// Whether any of the list's addresses is a web page (what yt-dlp may be asked for).
bool ListHoldsPages(const QStringList& addresses);

// Once the window has been idle for a moment after start, loads yt-dlp's
// module in the warm helper when the list holds pages and yt-dlp may read
// them (ytdl): the first page then plays without yt-dlp's start-up.
void WarmUpYtDlpSoon(ListModel& model, const QString& programDir);
