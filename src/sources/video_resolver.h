#pragma once

#include "sources/player_host.h"
#include "sources/service_settings.h"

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
    // fetched: it comes back as it is, escaped for the start-up text only. Request failures raise AppError; a request
    // called off by a later call raises RequestCanceled (drop it without a message).
    // A site page that holds no video address a recipe knows goes on as given when
    // the engine may resolve pages; otherwise it raises AppError naming the site.
    QString ResolveVideoAddress(const QString& address);

    // The client's redirect event. Acts only while ResolveVideoAddress runs, and not
    // for redirects met by its own nested resolve.
    void ContinueAfterRedirect();

    bool Resolving() const { return depth_ > 0; }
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
    QString Resolve(const QString& address);

    HttpClient& client_;
    const ServiceSettings& settings_;
    PlayerHost* host_;
    int depth_ = 0;
    int generation_ = 0;
    bool inContinuation_ = false;
};
