#pragma once

#include "sources/service_settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The services the Search Videos page can ask, in the order of its service box.
// YtDlp is offered only where a yt-dlp program is installed.
enum class SearchService { YouTube = 0, GoogleVideo = 1, DailyMotion = 2, YtDlp = 3 };

// Result titles and page addresses, paired by position only: a response may give
// them in different numbers.
struct SearchResults {
    QStringList titles;
    QStringList urls;
};

// The request address for a search. The text is percent-encoded as UTF-8, so a
// blank, "&", "#" or a letter outside ASCII reaches the service whole.
// (YtDlp has no address; the result is empty.)
QString SearchAddress(SearchService service, const QString& text, const ServiceSettings& services);

// A search response (XML, read by ForEachText): `title` texts give the titles; the
// addresses come from `id` (YouTube: the watch address is built from it) or from
// `url` (the search script: taken as it is). Every other element is ignored.
SearchResults ReadSearchResults(const QByteArray& answer, SearchService service, const QString& youtubeBase);

// What `yt-dlp --flat-playlist --dump-single-json` prints for a search: each
// entry's title and watch address. An entry without either still takes its
// place, so titles and addresses stay paired. Raises AppError when the text is
// not such a document.
SearchResults ReadYtDlpResults(const QByteArray& json, const QString& youtubeBase);
// The arguments for a search of up to 20 results.
QStringList YtDlpSearchArguments(const QString& text);

// The index of the online lists: file names (the rows), ids and descriptions,
// paired by position.
struct OnlineListIndex {
    QStringList names;
    QStringList ids;
    QStringList descriptions;
};
OnlineListIndex ReadOnlineListIndex(const QByteArray& index);

// Paths after the list service's base address.
namespace ListService {
inline constexpr const char* kIndexPath = "/tavrimo/lists.php?id=tvrplayer";
inline constexpr const char* kDownloadPath = "/tavrimo/getlist.php?id=tvrplayer&listid=";
inline constexpr const char* kLoginPath = "/tavrimo/stat.php";
inline constexpr const char* kAccountPath = "/tavrimo/account.php";
}  // namespace ListService

// The file name a downloaded list is stored under: the last component of the
// name its row shows. Empty when that is no safe file name (empty, ".", "..",
// control characters).
QString ListFileName(const QString& shownName);
