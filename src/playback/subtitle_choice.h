#pragma once

#include "player/stream_tracks.h"
#include "sources/web_video_extras.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which subtitles a video gets when it starts, as the user's setting says.
struct SubtitleWish {
    // "auto" (the user's language, then English), "off", or a language code.
    QString language = QStringLiteral("auto");
    // The site's machine-made captions count when no written subtitle is there.
    bool automaticCaptions = false;
};

// The languages to look for, first wanted first; empty for "off". "auto"
// reads the language of `localeName` ("de_DE.UTF-8": "de"), then English.
QStringList WantedLanguages(const QString& setting, const QString& localeName);

// The user's locale as the environment names it (LC_ALL, LC_MESSAGES, then
// LANG): "de_DE.UTF-8"; empty when none is set.
QString EnvironmentLocaleName();

// The subtitle files beside a video file: "name.srt", "name.ass", "name.vtt",
// "name.ssa" and "name.LANG.srt" and so on; the first wanted language first,
// then those without a language, then the others.
QList<SubtitleFile> SubtitlesBeside(const QString& videoPath, const QStringList& languages);

// A page's subtitles in the first wanted language that has any (a region or
// "-orig" variant counts: "en-US" for "en"); the machine-made captions only
// when `automaticCaptions` and there are no written ones in that language.
QList<SubtitleFile> WebSubtitlesFor(const WebVideoTracks& tracks, const QStringList& languages,
                                    bool automaticCaptions);

// How a track is named in menus and on screen: "English (en)", "Track 2".
QString TrackName(const StreamTrack& track);
