#pragma once

#include <QString>

// One audio or subtitle stream of the file playing, as the engine numbers it.
struct StreamTrack {
    enum class Kind { Audio, Subtitle };
    Kind kind = Kind::Audio;
    int id = 0;  // the engine's number within its kind, from 1
    QString language;
    QString title;
    bool selected = false;
    bool external = false;  // a subtitle file added beside the video

    bool operator==(const StreamTrack&) const = default;
};

// A named part of a video, from its start in seconds.
struct Chapter {
    double start = 0;
    QString title;

    bool operator==(const Chapter&) const = default;
};

// A subtitle file (a path or an address) to show over a video.
struct SubtitleFile {
    QString address;
    QString language;  // "en", "pt-BR"; empty when unknown
    QString title;

    bool operator==(const SubtitleFile&) const = default;
};
