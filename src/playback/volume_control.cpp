#include "playback/volume_control.h"

#include <algorithm>

void VolumeControl::SetLevel(int percent) {
    percent = std::clamp(percent, 0, kMaximum);
    if (percent == level_) return;
    level_ = percent;
    emit changed();
}

void VolumeControl::Step(int steps) {
    const bool wasMuted = muted_;
    muted_ = false;
    const int before = level_;
    SetLevel(level_ + steps * kStep);
    // Unmuting at a level that did not move (at an end) is a change too.
    if (wasMuted && before == level_) emit changed();
}

void VolumeControl::SetMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    emit changed();
}
