#pragma once

#include "platform/request_slot.h"
#include "sources/player_host.h"
#include "sources/service_settings.h"

#include <QCoro/QCoroTask>
#include <QString>

class HttpClient;

// The message for a site page that holds no video address the player knows.
QString NoVideoAddressMessage(const QString& siteName);

// Turns an item's address into one the player can play: fetches the page and lets
// the site recipes cut the video address out of it. Also plays the target of a
// redirect met while resolving (the redirect continuation).
class VideoResolver {
public:
    // host may be null: redirects are then just followed.
    VideoResolver(HttpClient& client, const ServiceSettings& settings, PlayerHost* host = nullptr);

    // The playable address, in start-up text form ("&" as "%26"; the player's
    // start-up text decodes it once). A local path or file:// address is not
    // fetched: it comes back as it is, escaped for the start-up text only. Request
    // failures raise AppError; a request called off through `token` raises
    // RequestCanceled (drop it without a message). A site page that holds no video
    // address a recipe knows goes on as given when the engine may resolve pages;
    // otherwise it raises AppError naming the site. A redirect met on the way
    // starts its target in the player at once (with a host), before the request
    // follows it.
    QCoro::Task<QString> ResolveVideoAddress(QString address, CancelToken token);

    static bool IsLocalAddress(const QString& address);
    // Whether the video engine may resolve a page itself: the ytdl setting is on
    // and yt-dlp is on PATH.
    static bool EngineResolvesPages(const ServiceSettings& settings);

    // Display name of the site resolved last; kept when no site recipe ran.
    QString siteName;
    // True when the address resolved last is a site page that went on as given
    // for the engine to resolve: if the engine cannot play it either, the user is
    // told with NoVideoAddressMessage.
    bool pageToEngine = false;

private:
    // `startRedirects`: redirects start their target in the player; a nested
    // resolve (of such a target) just follows them, or a loop A -> B -> A would
    // never end.
    QCoro::Task<QString> Resolve(QString address, CancelToken token, bool startRedirects);
    QCoro::Task<> ContinueAfterRedirect(QString target, CancelToken token);

    HttpClient& client_;
    const ServiceSettings& settings_;
    PlayerHost* host_;
};
