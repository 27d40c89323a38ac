#include "playback/desktop_player_controls.h"

#include "desktop/screensaver.h"
#include "playback/playback_session.h"
#include "playback/playback_state.h"
#include "playback/volume_control.h"

#include <cmath>

namespace {

qint64 Microseconds(double seconds) {
    return std::isfinite(seconds) && seconds >= 0 ? qint64(std::llround(seconds * 1e6)) : -1;
}

MediaStatus StatusOf(PlaybackState::Status status) {
    switch (status) {
        case PlaybackState::Status::Playing: return MediaStatus::Playing;
        case PlaybackState::Status::Paused: return MediaStatus::Paused;
        case PlaybackState::Status::Stopped: break;
    }
    return MediaStatus::Stopped;
}

LoopStatus LoopOf(RepeatMode repeat) {
    switch (repeat) {
        case RepeatMode::One: return LoopStatus::Track;
        case RepeatMode::All: return LoopStatus::Playlist;
        case RepeatMode::Off: break;
    }
    return LoopStatus::None;
}

RepeatMode RepeatOf(LoopStatus loop) {
    switch (loop) {
        case LoopStatus::Track: return RepeatMode::One;
        case LoopStatus::Playlist: return RepeatMode::All;
        case LoopStatus::None: break;
    }
    return RepeatMode::Off;
}

}  // namespace

DesktopPlayerControls::DesktopPlayerControls(PlaybackSession& playSession, PlaybackState& state, VolumeControl& volume,
                                             const QString& busConnection, QObject* parent)
    : QObject(parent),
      session_(playSession),
      state_(state),
      volume_(volume),
      mpris_(std::make_unique<MprisService>(QStringLiteral("tvrplayer"))),
      screenSaver_(std::make_unique<ScreenSaverInhibitor>(busConnection)) {
    // Every play request (a double click, the next item at an end, an address
    // from the bus) is a new track to the desktop; a failed one leaves none.
    connect(&state, &PlaybackState::trackChanged, this, [this] {
        trackId_ = state_.TrackUrl().isEmpty() ? QString()
                                               : QStringLiteral("/org/tvrplayer/track/%1").arg(++plays_);
        Show();
    });
    // The page's title, length and picture, and the engine's length.
    connect(&playSession, &PlaybackSession::trackChanged, this, &DesktopPlayerControls::Show);
    // The status, and what Next and Previous can reach.
    connect(&state, &PlaybackState::statusChanged, this, &DesktopPlayerControls::Show);
    connect(&playSession, &PlaybackSession::stateChanged, this, &DesktopPlayerControls::Show);
    connect(&playSession, &PlaybackSession::entryChanged, this, &DesktopPlayerControls::Show);
    connect(&state, &PlaybackState::playNextFileChanged, this, &DesktopPlayerControls::Show);
    // Repeat and shuffle: what an end does, and what Next can reach.
    connect(&state, &PlaybackState::repeatChanged, this, &DesktopPlayerControls::Show);
    connect(&state, &PlaybackState::shuffleChanged, this, &DesktopPlayerControls::Show);
    connect(&volume, &VolumeControl::changed, this, &DesktopPlayerControls::Show);
    // A seek asked over the bus is told too, once, where it landed. A stop and
    // the end rewind to the start: that is a stop, not a jump.
    connect(&playSession, &PlaybackSession::seeked, this, [this](double seconds) {
        if (!trackId_.isEmpty() && state_.PlayStatus() != PlaybackState::Status::Stopped)
            mpris_->ReportSeek(std::max<qint64>(0, Microseconds(seconds)));
    });
    mpris_->SetPositionReader(
        [this] { return trackId_.isEmpty() ? 0 : std::max<qint64>(0, Microseconds(session_.Position())); });

    MprisService& bus = *mpris_;
    connect(&bus, &MprisService::playPauseRequested, this, &DesktopPlayerControls::PlayPause);
    connect(&bus, &MprisService::playRequested, this, [this] {
        if (state_.PlayStatus() != PlaybackState::Status::Playing) PlayPause();
    });
    connect(&bus, &MprisService::pauseRequested, this, [this] {
        if (state_.PlayStatus() == PlaybackState::Status::Playing) PlayPause();
    });
    connect(&bus, &MprisService::stopRequested, &playSession, &PlaybackSession::Stop);
    connect(&bus, &MprisService::nextRequested, &playSession, &PlaybackSession::Next);
    connect(&bus, &MprisService::previousRequested, &playSession, &PlaybackSession::Previous);
    connect(&bus, &MprisService::seekRequested, this, &DesktopPlayerControls::SeekTo);
    connect(&bus, &MprisService::volumeRequested, this, [this](double level) {
        // The desktop's volume is the sound heard: setting it brings the sound back.
        volume_.SetMuted(false);
        volume_.SetLevel(int(std::lround(level * 100)));
    });
    connect(&bus, &MprisService::loopRequested, this, [this](LoopStatus loop) { state_.SetRepeat(RepeatOf(loop)); });
    connect(&bus, &MprisService::shuffleRequested, &state, &PlaybackState::SetShuffle);
    connect(&bus, &MprisService::rateRequested, &playSession, &PlaybackSession::SetSpeed);
    connect(&playSession, &PlaybackSession::speedChanged, this, [this](double speed) {
        rate_ = speed;
        Show();
    });

    Show();
    bus.Register(busConnection);
}

DesktopPlayerControls::~DesktopPlayerControls() = default;

void DesktopPlayerControls::SetFullscreen(bool on) {
    fullscreen_ = on;
    Show();
}

void DesktopPlayerControls::Show() {
    MediaTrack track;
    if (!trackId_.isEmpty()) {
        const PlaybackSession::Track& playing = session_.CurrentTrack();
        track = {trackId_, playing.title, playing.address, playing.length > 0 ? Microseconds(playing.length) : -1,
                 playing.picture};
    }
    const MediaStatus status = StatusOf(state_.PlayStatus());
    // Next and Previous are offered exactly when the play would act on them.
    mpris_->Show({status, track, session_.CanGoNext(), session_.CanGoPrevious(), fullscreen_,
                  volume_.Audible() / 100.0, LoopOf(state_.Repeat()), state_.Shuffle(), rate_});
    screenSaver_->SetInhibited(status == MediaStatus::Playing);
}

void DesktopPlayerControls::PlayPause() {
    if (!session_.PlayPause()) emit nothingToPlay();
}

void DesktopPlayerControls::SeekTo(qint64 positionUs) {
    const qint64 lengthUs = mpris_->Shown().track.lengthUs;
    if (lengthUs <= 0) return;
    // The progress bar's seek command, in finer steps than whole percents.
    session_.SeekToPercent(100.0 * double(positionUs) / double(lengthUs));
}
