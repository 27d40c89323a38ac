/*
 * Holds the options that shape a play and the details of the current track, and announces changes
 * by signal. Option and status setters stay silent when the value is already set, while StartTrack
 * announces each request, even one for the same address. A non-empty trackUrl_ marks that there is
 * a track; SetTrackDetails and DropTrack do nothing without one.
 */
#include "playback/playback_state.h"

namespace {

// The field is written before the signal goes out, so a slot that reads the getter sees the new
// value. The early return keeps two controls bound to each other from looping.
template <typename Signal>
void Change(PlaybackState* state, bool& field, bool value, Signal changed) {
    if (field == value) return;
    field = value;
    emit(state->*changed)(value);
}

}  // namespace

void PlaybackState::SetInfoDisplay(bool on) { Change(this, infoDisplay_, on, &PlaybackState::infoDisplayChanged); }
void PlaybackState::SetPlayNextFile(bool on) { Change(this, playNextFile_, on, &PlaybackState::playNextFileChanged); }
void PlaybackState::SetShowLogo(bool on) { Change(this, showLogo_, on, &PlaybackState::showLogoChanged); }

void PlaybackState::SetRepeat(RepeatMode mode) {
    if (repeat_ == mode) return;
    repeat_ = mode;
    emit repeatChanged(mode);
}

void PlaybackState::SetShuffle(bool on) { Change(this, shuffle_, on, &PlaybackState::shuffleChanged); }

void PlaybackState::SetStatus(Status status) {
    if (status_ == status) return;
    status_ = status;
    emit statusChanged(status);
}

void PlaybackState::StartTrack(const QString& url, const QString& title) {
    trackUrl_ = url;
    trackTitle_ = title;
    trackLength_ = std::numeric_limits<double>::quiet_NaN();
    trackArtUrl_.clear();
    emit trackChanged();
}

void PlaybackState::SetTrackDetails(const QString& title, double lengthSeconds, const QString& artUrl) {
    if (trackUrl_.isEmpty()) return;
    if (!title.isEmpty()) trackTitle_ = title;
    // Unlike an empty title, NaN or an empty picture address replaces what was there.
    trackLength_ = lengthSeconds;
    trackArtUrl_ = artUrl;
    emit trackDetailsChanged();
}

void PlaybackState::DropTrack() {
    if (trackUrl_.isEmpty()) return;
    trackUrl_.clear();
    trackTitle_.clear();
    trackLength_ = std::numeric_limits<double>::quiet_NaN();
    trackArtUrl_.clear();
    emit trackChanged();
}

void PlaybackState::SetQuality(const QString& quality) {
    if (quality == quality_) return;
    quality_ = quality;
    emit qualityChanged(quality);
}
