#include "app/desktop_integration.h"

#include "app/main_window.h"
#include "playback/player_panel.h"
#include "player/player.h"
#include "desktop/guarded.h"
#include "desktop/screensaver.h"

#include <QEvent>
#include <QGuiApplication>
#include <QUrl>
#include <cmath>

namespace {

qint64 Microseconds(double seconds) {
    return std::isfinite(seconds) && seconds >= 0 ? qint64(std::llround(seconds * 1e6)) : -1;
}

}  // namespace

DesktopIntegration::DesktopIntegration(MainWindow& form)
    : QObject(&form),
      form_(form),
      mpris_(std::make_unique<MprisService>(*this, QStringLiteral("tvrplayer"))),
      screenSaver_(std::make_unique<ScreenSaverInhibitor>(DesktopBusConnection())) {
    // Every play request (a double click, the next item at an end, an address
    // from the bus) and every failed one is told to the desktop.
    connect(&form.State(), &PlaybackState::trackChanged, this, [this] {
        const PlaybackState& state = form_.State();
        track_ = state.TrackUrl().isEmpty()
                     ? MediaTrack{}
                     : MediaTrack{QStringLiteral("/org/tvrplayer/track/%1").arg(++plays_), state.TrackTitle(),
                                  state.TrackUrl(), -1, {}};
        Announce();
    });
    // The page's own title, length and picture, once yt-dlp has told them.
    connect(&form.State(), &PlaybackState::trackDetailsChanged, this, [this] {
        const PlaybackState& state = form_.State();
        if (track_.id.isEmpty()) return;
        track_.title = state.TrackTitle();
        track_.artUrl = state.TrackArtUrl();
        if (std::isfinite(state.TrackLength()) && state.TrackLength() > 0)
            track_.lengthUs = Microseconds(state.TrackLength());
        Announce();
    });
    mpris_->Register(DesktopBusConnection());
    const Player* player = form.PlayerControl();
    connect(&form.State(), &PlaybackState::statusChanged, this, &DesktopIntegration::Announce);
    connect(&form.State(), &PlaybackState::playNextFileChanged, this, &DesktopIntegration::Announce);
    connect(&form.Playback().volume, &VolumeControl::changed, this, &DesktopIntegration::Announce);
    connect(player, &Player::metadataChanged, this, &DesktopIntegration::Announce);
    connect(player, &Player::ended, this, &DesktopIntegration::Announce);
    connect(player, &Player::error, this, &DesktopIntegration::Announce);
    connect(player, &Player::seeked, this, &DesktopIntegration::Seeked);
    // Full screen, from the window or from the bus.
    form.installEventFilter(this);
}

DesktopIntegration::~DesktopIntegration() = default;

void DesktopIntegration::Announce() {
    mpris_->Update();
    screenSaver_->SetInhibited(Status() == MediaStatus::Playing);
}

void DesktopIntegration::Seeked(double seconds) {
    // A seek asked over the bus is told here too, once, where it landed. A stop
    // and the end rewind to the start: that is a stop, not a jump.
    Announce();
    if (!track_.id.isEmpty() && Status() != MediaStatus::Stopped)
        mpris_->ReportSeek(std::max<qint64>(0, Microseconds(seconds)));
}

bool DesktopIntegration::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && !announceQueued_) {
        // The window tells of its new state before its own fields follow.
        announceQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                announceQueued_ = false;
                Announce();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

MediaStatus DesktopIntegration::Status() const {
    switch (form_.State().PlayStatus()) {
        case PlaybackState::Status::Playing: return MediaStatus::Playing;
        case PlaybackState::Status::Paused: return MediaStatus::Paused;
        case PlaybackState::Status::Stopped: break;
    }
    return MediaStatus::Stopped;
}

MediaTrack DesktopIntegration::Track() const {
    MediaTrack track = track_;
    const VideoComponent* video = form_.PlayerControl()->Video();
    if (!track.id.isEmpty() && video && video->TotalTime() > 0) track.lengthUs = Microseconds(video->TotalTime());
    return track;
}

qint64 DesktopIntegration::PositionUs() const {
    const VideoComponent* video = form_.PlayerControl()->Video();
    return video && !track_.id.isEmpty() ? std::max<qint64>(0, Microseconds(video->Playhead())) : 0;
}

bool DesktopIntegration::CanGoNext() const {
    return !track_.id.isEmpty() && form_.Playback().session.CanGoNext();
}

bool DesktopIntegration::CanGoPrevious() const {
    return !track_.id.isEmpty() && form_.Playback().session.CanGoPrevious();
}

double DesktopIntegration::Volume() const {
    const VolumeControl& volume = form_.Playback().volume;
    return volume.Audible() / 100.0;
}

bool DesktopIntegration::LoopPlaylist() const { return form_.State().PlayNextFile(); }

void DesktopIntegration::SetVolume(double volume) {
    // The desktop's volume is the sound heard: setting it brings the sound back.
    form_.Playback().SetVolumeLevel(int(std::lround(volume * 100)));
}

void DesktopIntegration::SetLoopPlaylist(bool on) { form_.State().SetPlayNextFile(on); }

bool DesktopIntegration::Fullscreen() const { return form_.IsFullscreen(); }

void DesktopIntegration::SetFullscreen(bool on) {
    if (on) form_.Playback().EnterFullscreen();
    else form_.Playback().LeaveFullscreen();
}

void DesktopIntegration::Raise() {
    if (form_.isMinimized()) form_.showNormal();
    form_.show();
    form_.raise();
    // Wayland lets no window take the focus by itself; there, showing it is all.
    if (QGuiApplication::platformName() != QLatin1String("wayland")) form_.activateWindow();
}

void DesktopIntegration::Quit() { form_.ExitProgram(); }

void DesktopIntegration::PlayPause() { form_.Playback().PlayCommand(); }

void DesktopIntegration::Play() {
    if (Status() != MediaStatus::Playing) form_.Playback().PlayCommand();
}

void DesktopIntegration::Pause() {
    if (Status() == MediaStatus::Playing) form_.Playback().PlayCommand();
}

void DesktopIntegration::Stop() { form_.Playback().StopCommand(); }

void DesktopIntegration::Next() {
    if (CanGoNext()) form_.Playback().session.Next();
}

void DesktopIntegration::Previous() {
    if (CanGoPrevious()) form_.Playback().session.Previous();
}

void DesktopIntegration::SeekTo(qint64 positionUs) {
    const MediaTrack track = Track();
    if (track.lengthUs <= 0) return;
    // The progress bar's seek command, in finer steps than whole percents.
    form_.Playback().session.SeekToPercent(100.0 * double(positionUs) / double(track.lengthUs));
}

void DesktopIntegration::OpenUri(const QString& uri) {
    // Answered on the bus first: opening may have something to tell the user.
    QMetaObject::invokeMethod(
        &form_, [this, uri] { RunGuarded([&] { form_.OpenRequests({uri}); }); }, Qt::QueuedConnection);
}
