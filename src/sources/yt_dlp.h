#pragma once

#include "platform/app_error.h"
#include "platform/request_slot.h"
#include "player/load_extras.h"
#include "sources/web_video_extras.h"
#include "sources/yt_dlp_words.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <limits>

// yt-dlp, run by the player itself: the video behind any page no built-in
// recipe knows, titles, and the entries of web playlists and feeds.

// What yt-dlp chose for one page.
struct WebVideo {
    QString address;  // the direct address (or HLS/DASH manifest) the engine opens
    LoadExtras extras;
    QString title;
    double duration = std::numeric_limits<double>::quiet_NaN();  // seconds
    QString thumbnail;
    WebVideoTracks tracks = {};
};

// One entry of a web playlist or feed.
struct WebPlaylistEntry {
    QString title;
    QString address;
};

struct WebPlaylist {
    QString title;  // the playlist's, channel's or feed's own
    QList<WebPlaylistEntry> entries;
};

// The picture heights the quality setting offers; 0 is "best".
int QualityHeight(const QString& setting);
// The format yt-dlp is to choose: the best video up to `maxHeight` (0: any)
// with the best audio, or the best single file when there is no such pair.
QString YtDlpFormat(int maxHeight);

// The arguments for the video of one page, and for the flat entry list of a
// playlist, channel or feed. No configuration file of the user's changes them;
// the address comes after "--", so it is never read as an option.
QStringList YtDlpVideoArguments(const QString& address, int maxHeight);
QStringList YtDlpPlaylistArguments(const QString& address);

// Reads what `yt-dlp -J` printed for one video. Raises AppError when the
// document is not such an answer or names no address.
WebVideo ReadWebVideo(const QByteArray& json);
// Reads what `yt-dlp --flat-playlist -J` printed: the entries with an address,
// in order (a single video is a list of one). Raises AppError as ReadWebVideo.
WebPlaylist ReadWebPlaylist(const QByteArray& json);

// yt-dlp's last "ERROR:" line without that word, or empty; its warnings, retries
// and tracebacks are left out.
QString YtDlpErrorLine(const QByteArray& standardError);

// The copy of yt-dlp the player installs and updates itself, in its data folder
// ($XDG_DATA_HOME/tvrplayer/yt-dlp/yt-dlp); it need not exist.
QString ManagedYtDlp();
// The yt-dlp program the player runs: the newer (by `--version`) of its own
// copy and the first on PATH. Until both versions are known (ChooseYtDlp) its
// own copy, then the one on PATH. Empty when there is none.
QString YtDlpProgram();
// Orders two yt-dlp versions ("2023.03.04", "2024.12.23.1"): negative when `a`
// is older, 0 when the same, positive when newer. Text that is no version is
// older than any version.
int YtDlpVersionOrder(const QString& a, const QString& b);
// Works out which yt-dlp is the newer, running each `--version` once (again
// only when a program file changes); the program chosen.
QCoro::Task<QString> ChooseYtDlp();
// What `program --version` printed (kept per program file); empty when it
// gave no answer.
QCoro::Task<QString> YtDlpVersion(QString program);
// Loads yt-dlp's module in the warm helper ahead of the first page, once the
// program is chosen. Nothing happens when yt-dlp has no module to load.
QCoro::Task<> WarmUpYtDlp();

// Raised when there is no yt-dlp to run.
class YtDlpMissing : public AppError {
public:
    YtDlpMissing();
};

// The one way the player runs yt-dlp: with `arguments`, returning what it
// printed on its standard output. Where yt-dlp's module can be loaded, the warm
// helper (YtDlpHelper) answers; else a process runs per request. The request
// gets `timeoutMs`; it is called off when the token is (RequestCanceled) or the
// time runs out (YtDlpFailed; a helper that does not answer is started anew).
// A failed run raises YtDlpFailed with its last ERROR: line, which also goes to
// stderr; no yt-dlp raises YtDlpMissing.
//
// The coroutine goes on from the event loop only, and a killed process is
// waited for until it has ended, without blocking. So a request called off
// because its owner is gone is resumed after the owner went, and must look at
// its token before it touches the owner.
QCoro::Task<QByteArray> RunYtDlp(QStringList arguments, CancelToken token, int timeoutMs);
