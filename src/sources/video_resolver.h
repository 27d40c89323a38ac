#pragma once

#include "platform/request_slot.h"
#include "player/media_source.h"
#include "sources/service_settings.h"
#include "sources/yt_dlp.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <optional>

class HttpClient;

// The message for a site page that holds no video address the player knows.
QString NoVideoAddressMessage(const QString& siteName);

// What a play request hands the engine: the source to open and, for a page
// yt-dlp read, what yt-dlp told of it (title, length, picture).
struct PlayableVideo {
    MediaSource source;
    WebVideo web;  // web.address is empty when yt-dlp did not run
};

// A request waiting for a resolve of the same address already under way.
class ResolveWaiter : public QObject {
    Q_OBJECT
signals:
    void woken();
};

// Turns an item's address into one the engine can play: fetches the page and lets
// the site recipes cut the video address out of it. A redirect met while
// resolving is resolved too, and its target told at once (redirectResolved), so
// the play that asked can start it before its own request has followed it.
class VideoResolver : public QObject {
    Q_OBJECT
public:
    VideoResolver(HttpClient& client, const ServiceSettings& settings, QObject* parent = nullptr);

    // The address the engine opens. A local path or file:// address is not
    // fetched: it comes back as it is. Request failures raise AppError; a request
    // called off through `token` raises RequestCanceled (drop it without a
    // message). A site page that holds no video address a recipe knows raises
    // AppError naming the site when yt-dlp may not read it.
    QCoro::Task<QString> ResolveVideoAddress(QString address, CancelToken token);
    // The same, with yt-dlp's choice. Order: a local file (which must exist);
    // an address a site recipe claims, as above; any other web page goes to
    // yt-dlp at once while the address itself is fetched, and a direct video
    // (an answer that is not text) plays as it is without waiting for yt-dlp.
    // A recipe that finds no video in its page hands the page to yt-dlp too.
    // A fetch of the page that ends so that no reader could do better (not
    // found, refused, no such host, TLS, a redirect loop, too large, a packing
    // bomb) is raised at once and yt-dlp's run for it dropped. What comes back
    // passes EngineMayOpen: a network address, or a local file only where the
    // item itself names one; anything else is refused with its sentence.
    // Answers are kept for `cacheSeconds` per address (see Prefetch); a request
    // for an address being resolved (ahead) waits for that answer.
    QCoro::Task<PlayableVideo> ResolvePlayable(QString address, CancelToken token);
    // Resolves an address ahead of its play. Its answer, or its failure, is
    // kept for the play of that address (taken once), for `cacheSeconds` or,
    // with 0, until that play: a look-ahead never runs twice for one move.
    QCoro::Task<> Prefetch(QString address, CancelToken token);
    // Drops a kept answer (its address would not open).
    void Forget(const QString& address);
    // An answer for `address` is kept (by the cache or the look-ahead).
    bool Holds(const QString& address) const;
    // That answer, left where it is.
    std::optional<PlayableVideo> KeptAnswer(const QString& address) const;
    // The look-ahead for `address` has its answer or failure kept, or is under way.
    bool LookedAhead(const QString& address) const;

    // Whether pages no recipe knows may go to yt-dlp: the ytdl setting is on
    // and yt-dlp is on PATH.
    static bool YtDlpReadsPages(const ServiceSettings& settings);

    // The tallest picture yt-dlp is to choose (0: the best there is).
    int maxHeight = 1080;
    int ytDlpTimeoutMs = 30000;
    int cacheSeconds = 600;

    // Display name of the site resolved last; kept when no site recipe ran.
    QString siteName;

signals:
    // The target of a redirect met by the request `token` was resolved: what it
    // plays and the site's name.
    void redirectResolved(const CancelToken& token, const MediaSource& source, const QString& siteName);

private:
    // Nothing when a recipe found no video address in its page.
    // `startRedirects`: redirects are resolved and told; a nested resolve (of
    // such a target) just follows them, or a loop A -> B -> A would never end.
    QCoro::Task<std::optional<QString>> Resolve(QString address, CancelToken token, bool startRedirects);
    QCoro::Task<> ContinueAfterRedirect(QString target, CancelToken token);
    QCoro::Task<PlayableVideo> ResolveUncached(QString address, CancelToken token);
    // The look-ahead's outcome for `address`, taken: its answer, nothing, or
    // its failure raised again.
    std::optional<PlayableVideo> TakeAhead(const QString& address);
    // The cache's answer for `address`, while it lasts.
    std::optional<PlayableVideo> Cached(const QString& address) const;
    // A web page no recipe reads: yt-dlp, and meanwhile the page itself.
    QCoro::Task<PlayableVideo> ResolveWebPage(QString address, CancelToken token);
    QCoro::Task<PlayableVideo> AskYtDlp(QString address, CancelToken token);
    struct Kept {
        PlayableVideo video;
        QDeadlineTimer until;
    };
    QHash<QString, Kept> cache_;
    // The look-ahead's outcome, for the one address it was asked for.
    struct Ahead {
        QString address;
        std::optional<PlayableVideo> video;  // nothing: it failed with `failure`
        QString failure;
        QDeadlineTimer until;
    };
    std::optional<Ahead> ahead_;
    QString aheadRunning_;
    CancelToken aheadToken_;
    QSet<QString> resolving_;
    QHash<QString, QList<QPointer<ResolveWaiter>>> waiting_;

    HttpClient& client_;
    const ServiceSettings& settings_;
};
