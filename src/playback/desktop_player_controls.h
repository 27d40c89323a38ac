#pragma once

#include "desktop/mpris.h"

#include <QObject>
#include <memory>

class PlaybackSession;
class PlaybackState;
class ScreenSaverInhibitor;
class VolumeControl;

// The play as the desktop sees it: the media controls of MPRIS2 show what the
// PlaybackSession, the playback state and the volume tell, and their requests go to
// the PlaybackSession's own commands; the screen stays awake while a video plays.
// What belongs to the window (full screen, raise, quit, opening an address)
// is left on Mpris()'s signals for the window to take.
class DesktopPlayerControls : public QObject {
    Q_OBJECT
public:
    // `busConnection` names a QDBusConnection, such as DesktopBusConnection().
    DesktopPlayerControls(PlaybackSession& playSession, PlaybackState& state, VolumeControl& volume,
                          const QString& busConnection, QObject* parent = nullptr);
    ~DesktopPlayerControls() override;

    MprisService& Mpris() { return *mpris_; }
    // The window went into full screen or out of it.
    void SetFullscreen(bool on);

signals:
    // Play was asked with nothing to play again: whoever knows the list picks something.
    void nothingToPlay();

private:
    // Tells the bus and the screen saver what is true now.
    void Show();
    void PlayPause();
    void SeekTo(qint64 positionUs);

    PlaybackSession& session_;
    PlaybackState& state_;
    VolumeControl& volume_;
    std::unique_ptr<MprisService> mpris_;
    std::unique_ptr<ScreenSaverInhibitor> screenSaver_;
    // The track id of the play asked last (empty: nothing loaded).
    QString trackId_;
    int plays_ = 0;
    bool fullscreen_ = false;
    double rate_ = 1;  // the speed the engine plays at
};
