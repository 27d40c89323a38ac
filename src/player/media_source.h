#pragma once

#include "player/load_extras.h"

#include <QString>

// One thing for the engine to open, typed: the address exactly as the engine
// opens it (a path, a file: or web address; nothing is escaped for it), what
// it needs beside it, and where to start.
struct MediaSource {
    QString address;
    LoadExtras extras;
    double startAt = 0;  // seconds; 0 is the beginning

    bool operator==(const MediaSource&) const = default;
};
