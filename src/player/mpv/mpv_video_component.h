#pragma once

#include <QString>
#include <memory>

#include "player/video_component.h"

struct MpvOptions {
    // mpv's audio output; empty picks the system's default ("null" is silent).
    QString audioOutput = {};
    // Whether libmpv may hand addresses it cannot open itself to yt-dlp. Off
    // unless asked for: the program passes the user's service setting.
    bool ytdl = false;
    // The libmpv file to load; empty for the one the program was built with.
    QString library = {};
};

// The video engine on libmpv: software rendering into images, progressive
// HTTP, plays any address libmpv can open. libmpv is loaded with the first
// engine made. Throws AppError when libmpv cannot be loaded or started.
std::unique_ptr<VideoComponent> CreateMpvVideoComponent(const MpvOptions& options = {});

// The current value of one of libmpv's properties of an engine made above, as
// text; empty for any other engine or an unknown property. For diagnostics.
QString MpvProperty(const VideoComponent& engine, const char* name);
