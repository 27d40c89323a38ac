#pragma once

#include "player/stream_tracks.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// A subtitle file yt-dlp names for a page, in one language.
struct WebSubtitle {
    QString language;  // yt-dlp's key: "en", "en-US", "pt-BR", "en-orig"
    QString address;
    QString name;      // "English", "English (auto-generated)"

    bool operator==(const WebSubtitle&) const = default;
};

// What a page offers beside its video: subtitles written by people, captions
// made by the site's speech recognition, and chapters.
struct WebVideoTracks {
    QList<WebSubtitle> subtitles;
    QList<WebSubtitle> automaticCaptions;
    QList<Chapter> chapters;

    bool operator==(const WebVideoTracks&) const = default;
};

// Reads "subtitles", "automatic_captions" and "chapters" of a `yt-dlp -J`
// answer. Of each language one file is kept, in a format the engine reads
// (WebVTT, then SubRip, then ASS); chapters without a start are left out.
WebVideoTracks ReadWebVideoTracks(const QJsonObject& answer);
