/*
 * Builds the requests of a video search and turns the answers into titles and addresses. For a web
 * service, SearchAddress gives the address to fetch and ReadSearchResults reads its XML; for
 * yt-dlp, YtDlpSearchArguments gives the command line and ReadYtDlpResults reads its JSON. The
 * rest reads the index of the online lists and derives a file name from one of its rows. The
 * functions share no state and do no fetching themselves: the answer's bytes are passed in.
 */
#include "sources/video_search.h"

#include "platform/app_error.h"
#include "formats/xml_scanner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

// Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing: "a & b" becomes
// "a%20%26%20b".
QString Encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QString WatchAddress(const QString& youtubeBase, const QString& id) { return youtubeBase + "/watch?v=" + id; }

}  // namespace

QString SearchAddress(SearchService service, const QString& text, const ServiceSettings& services) {
    switch (service) {
    case SearchService::YouTube:
        return services.youtubeBase + "/api2_rest?method=youtube.videos.list_by_tag&dev_id=" +
               services.youtubeDeveloperId + "&tag=" + Encoded(text);
    case SearchService::GoogleVideo:
        return services.searchServiceBase + "/search.php?site=google&string=" + Encoded(text);
    case SearchService::DailyMotion:
        return services.searchServiceBase + "/search.php?site=dailymotion&string=" + Encoded(text);
    case SearchService::YtDlp:
        break;
    }
    return QString();
}

SearchResults ReadSearchResults(const QByteArray& answer, SearchService service, const QString& youtubeBase) {
    SearchResults results;
    const bool youtube = service == SearchService::YouTube;
    ForEachText(answer, [&](const QString& tag, const QString& text) {
        if (tag == QLatin1String("title")) results.titles << text;
        else if (youtube && tag == QLatin1String("id")) results.urls << WatchAddress(youtubeBase, text);
        else if (!youtube && tag == QLatin1String("url")) results.urls << text;
    });
    return results;
}

SearchResults ReadYtDlpResults(const QByteArray& json, const QString& youtubeBase) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Text that fails to parse gives a null document, which is no object either, so this one test
    // covers both cases. An object without "entries" passes and gives empty results.
    if (!doc.isObject()) throw AppError("yt-dlp gave no search results the player can read.");
    SearchResults results;
    for (const QJsonValue& value : doc.object().value("entries").toArray()) {
        const QJsonObject entry = value.toObject();
        QString url = entry.value("webpage_url").toString();
        // The address is the first that fits of webpage_url, url and one built from the id. A url
        // holding just "abc" is passed over, and the id "abc" then gives youtubeBase +
        // "/watch?v=abc".
        if (!url.startsWith("http")) url = entry.value("url").toString();
        if (!url.startsWith("http")) {
            const QString id = entry.value("id").toString();
            url = id.isEmpty() ? QString() : WatchAddress(youtubeBase, id);
        }
        results.titles << CollapseBlanks(entry.value("title").toString());
        results.urls << url;
    }
    return results;
}

QStringList YtDlpSearchArguments(const QString& text) {
    // No configuration file of the user's changes a search, as no other call.
    return {"--no-config", "--flat-playlist", "--dump-single-json", "--", "ytsearch20:" + text};
}

OnlineListIndex ReadOnlineListIndex(const QByteArray& answer) {
    OnlineListIndex index;
    ForEachText(answer, [&](const QString& tag, const QString& text) {
        if (tag == QLatin1String("filename")) index.names << text;
        else if (tag == QLatin1String("id")) index.ids << text;
        else if (tag == QLatin1String("description")) index.descriptions << text;
    });
    return index;
}

QString ListFileName(const QString& shownName) {
    // Both kinds of slash count, whichever comes last. With neither, lastIndexOf gives -1 and
    // mid(0) keeps the whole name; "a/b\c.txt" gives "c.txt", and "a/" gives an empty name,
    // refused below.
    const qsizetype cut = std::max(shownName.lastIndexOf('/'), shownName.lastIndexOf('\\'));
    const QString name = shownName.mid(cut + 1);
    if (name.isEmpty() || name == "." || name == "..") return QString();
    for (QChar c : name)
        if (c.category() == QChar::Other_Control) return QString();
    return name;
}
