#pragma once

#include <QString>
#include <QStringList>

// Addresses of the sites and services the player talks to. Each has a built-in
// value; a "services.ini" may override any of them in its section [services]
// (key = field name): first the system-wide ones in $XDG_CONFIG_DIRS/tvrplayer/
// (default /etc/xdg/tvrplayer/), where a distribution or an administrator sets
// them for everyone, then the one in the program folder, key by key, which is
// also how tests point them at a local server.
struct ServiceSettings {
    static constexpr const char* kFileName = "services.ini";
    static constexpr const char* kSection = "services";

    // Video sites: hosts and the texts that recognise their addresses.
    QString youtubeVideoHost = QStringLiteral("www.youtube.com");  // with "http://"
    QString googleVideoMatch = QStringLiteral("video.google.");
    QString dailymotionHost = QStringLiteral("www.dailymotion.com");  // + "/swf/": embedded player
    QString gubaWatchMatch = QStringLiteral("www.guba.com/watch/");
    QString gubaDownloadPrefix = QStringLiteral("http://free.guba.com/download/");
    QString gubaSiteName = QStringLiteral("www.guba.com");
    QString ououMatch = QStringLiteral("ouou.com");

    // Video search.
    QString youtubeBase = QStringLiteral("http://www.youtube.com");
    QString youtubeDeveloperId = QStringLiteral("Pz3nWq8HcYu");
    QString searchServiceBase = QStringLiteral("http://tvrplayer.example/search");

    // Our own services.
    QString listServiceBase = QStringLiteral("http://tvrplayer.example");
    QString versionFileUrl = QStringLiteral("http://tvrplayer.example/version.txt");
    QString productPageUrl = QStringLiteral("http://tvrplayer.example/tavrimo");

    // Where "Update yt-dlp" fetches yt-dlp's release (the zipapp "yt-dlp",
    // "SHA2-256SUMS" and its signature "SHA2-256SUMS.sig"), and the keyring
    // (binary, as gpgv reads it) whose key must have signed it; empty: the
    // release key the player carries. Mirrors and tests name others.
    QString ytdlpRelease = QStringLiteral("https://github.com/yt-dlp/yt-dlp/releases/latest/download/");
    QString ytdlpKeyring;

    // Let the video engine hand pages no recipe understands to yt-dlp (when installed).
    bool ytdl = true;
    // Offer "Update yt-dlp" (the menu entry, --update-ytdlp and the hint in
    // failure sentences); off where the distribution keeps yt-dlp current.
    bool ytdlpUpdate = true;
    // Ask for the newest build at start; off for packaged and offline copies.
    bool updateCheck = true;

    // Built-in values, overridden by each of Files() in turn where it says so.
    static ServiceSettings Load(const QString& programDir);
    // The files Load reads, the least important first.
    static QStringList Files(const QString& programDir);
};
