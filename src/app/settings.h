#pragma once

#include "playback/play_order.h"
#include "playback/watching_controls.h"
#include "playlist/ini_file.h"

#include <QString>

// The user's choices kept between runs in "settings.ini", section "main".
struct Settings {
    static constexpr int kDefaultLeft = 434;
    static constexpr int kDefaultTop = 234;

    int left = kDefaultLeft;
    int top = kDefaultTop;
    bool display = true;
    bool next = true;
    bool logo = true;
    int volume = 100;  // percent, 0 to 130
    bool mute = false;
    // The video keeps its own shape inside the player.
    bool keepAspect = true;
    RepeatMode repeat = RepeatMode::Off;
    bool shuffle = false;
    QString skin;  // full path of the skin package
    QString list;  // full path of the list file
    // "speed", "subtitles", "autoCaptions", "quality" (the tallest picture
    // yt-dlp chooses) and "ontop".
    WatchingChoices watching;
    // Read only (written by hand): how long a resolved page address is kept,
    // in seconds (0: not kept).
    int addressCacheSeconds = 600;

    // Reads "left", "top", "display", "next", "logo", "volume", "mute",
    // "keepaspect", "repeat", "shuffle", "skin" and then "list".
    // A stored empty skin gives the metal skin; only a missing list key gives the
    // default list, an empty one stays empty.
    static Settings Read(const IniFile& ini, const QString& programDir);
    // Writes the keys in the order "left", "top", "list", "display", "next",
    // "logo", "skin", "volume", "mute", "keepaspect", "repeat", "shuffle" and the watching keys; a failure raises "Unable to write to <path>" and the keys
    // after it are not written.
    void Write(IniFile& ini) const;

    static QString DefaultSkin(const QString& programDir);
    static QString DefaultList(const QString& programDir);
};
