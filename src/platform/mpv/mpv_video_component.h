#pragma once

#include <QString>
#include <memory>

#include "platform/video_component.h"

struct MpvOptions {
    // mpv's audio output; empty picks the system's default ("null" is silent).
    QString audioOutput;
};

// The video engine on libmpv: software rendering into images, progressive
// HTTP, plays any address libmpv can open. Throws AppError when libmpv cannot
// be started.
std::unique_ptr<VideoComponent> CreateMpvVideoComponent(const MpvOptions& options = {});
