#pragma once

#include "player/stream_tracks.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the engine needs beside an address to open it: the separate audio
// streams of a split format and the HTTP header lines the site expects
// ("User-Agent: ...", "Referer: ...", "Cookie: ..."); the subtitle files to
// offer (the first one shows) and the chapters a page names for a file that
// has none of its own.
struct LoadExtras {
    QStringList audioFiles;
    QStringList httpHeaders;
    QList<SubtitleFile> subtitles = {};
    QList<Chapter> chapters = {};

    bool operator==(const LoadExtras&) const = default;
};
