#pragma once

#include "desktop/mpris.h"

#include <QObject>
#include <memory>

class MainWindow;
class ScreenSaverInhibitor;

// The player as a citizen of the desktop: the media controls of MPRIS2 and
// the screen kept awake while a video plays. Every request goes
// through the window's own playback commands, as its buttons and keys do; what
// the desktop is told follows the player's signals.
class DesktopIntegration : public QObject, public MediaControls {
public:
    explicit DesktopIntegration(MainWindow& form);
    ~DesktopIntegration() override;

    MprisService& Mpris() { return *mpris_; }
    ScreenSaverInhibitor& ScreenSaver() { return *screenSaver_; }

    // MediaControls.
    MediaStatus Status() const override;
    MediaTrack Track() const override;
    qint64 PositionUs() const override;
    bool CanGoNext() const override;
    bool CanGoPrevious() const override;
    bool Fullscreen() const override;
    double Volume() const override;
    bool LoopPlaylist() const override;
    void SetFullscreen(bool on) override;
    void Raise() override;
    void Quit() override;
    void PlayPause() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Next() override;
    void Previous() override;
    void SetVolume(double volume) override;
    void SetLoopPlaylist(bool on) override;
    void SeekTo(qint64 positionUs) override;
    void OpenUri(const QString& uri) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Passes on to the bus and the screen saver what changed.
    void Announce();
    // The engine's seek landed: the desktop hears of the jump.
    void Seeked(double seconds);

    MainWindow& form_;
    std::unique_ptr<MprisService> mpris_;
    std::unique_ptr<ScreenSaverInhibitor> screenSaver_;
    MediaTrack track_;
    int plays_ = 0;
    // What the engine last said: "playing", "paused" or "stopped".
    // A change of the window's state is announced once the window has settled.
    bool announceQueued_ = false;
};
