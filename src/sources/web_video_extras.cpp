/*
 * Reads subtitles, automatic captions and chapters out of a yt-dlp answer. Both kinds of text
 * track go through ReadLanguages, which keeps at most one file per language. A missing key reads
 * as an empty object or array, so it gives an empty list and no error.
 */
#include "sources/web_video_extras.h"

#include <QJsonArray>
#include <QUrl>

namespace {

// The formats the engine reads, best first; yt-dlp also lists its sites' own
// (json3, srv1, ttml) that it cannot read.
const QStringList kReadable = {QStringLiteral("vtt"), QStringLiteral("srt"), QStringLiteral("ass")};

QList<WebSubtitle> ReadLanguages(const QJsonObject& byLanguage) {
    QList<WebSubtitle> subtitles;
    for (auto it = byLanguage.begin(); it != byLanguage.end(); ++it) {
        const QJsonArray files = it.value().toArray();
        WebSubtitle best;
        // Starts one past the worst rank, so the first readable file is taken. After that only a
        // strictly better rank replaces it: srt (1), json3 (-1), vtt (0), vtt (0) ends with the
        // first vtt.
        qsizetype bestRank = kReadable.size();
        for (const QJsonValue& value : files) {
            const QJsonObject file = value.toObject();
            const qsizetype rank = kReadable.indexOf(file.value("ext").toString());
            const QString address = file.value("url").toString();
            const QUrl url(address);
            if (rank < 0 || rank >= bestRank || !url.isValid() || url.scheme().isEmpty()) continue;
            bestRank = rank;
            best = {it.key(), address, file.value("name").toString()};
        }
        if (!best.address.isEmpty()) subtitles << best;
    }
    return subtitles;
}

}  // namespace

WebVideoTracks ReadWebVideoTracks(const QJsonObject& answer) {
    WebVideoTracks tracks;
    tracks.subtitles = ReadLanguages(answer.value("subtitles").toObject());
    tracks.automaticCaptions = ReadLanguages(answer.value("automatic_captions").toObject());
    for (const QJsonValue& value : answer.value("chapters").toArray()) {
        const QJsonValue start = value.toObject().value("start_time");
        // A missing or non-numeric start drops the chapter; 0 is a valid start, and a missing
        // title stays empty.
        if (start.isDouble() && start.toDouble() >= 0)
            tracks.chapters.append({start.toDouble(), value.toObject().value("title").toString()});
    }
    return tracks;
}
