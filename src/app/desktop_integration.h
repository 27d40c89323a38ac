#pragma once

#include "platform/mpris.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class MainWindow;
class ScreenSaverInhibitor;

// The player as a citizen of the desktop: the media controls of MPRIS2 and
// the screen kept awake while a video plays. Every request goes
// through the window's own playback commands, as its buttons and keys do.
class DesktopIntegration : public QObject, public MediaControls {
public:
    // How often the player's state is looked at for the desktop.
    static constexpr int kLookIntervalMs = 200;

    explicit DesktopIntegration(MainWindow& form);
    ~DesktopIntegration() override;

    MprisService& Mpris() { return *mpris_; }
    ScreenSaverInhibitor& ScreenSaver() { return *screenSaver_; }

    // MediaControls.
    MediaStatus Status() const override;
    MediaTrack Track() const override;
    qint64 PositionUs() const override;
    bool CanGoNext() const override;
    bool Fullscreen() const override;
    void SetFullscreen(bool on) override;
    void Raise() override;
    void Quit() override;
    void PlayPause() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Next() override;
    void SeekTo(qint64 positionUs) override;
    void OpenUri(const QString& uri) override;

    // Looks at the player now and passes on what changed.
    void LookAgain();

private:
    // Remembers what a play request is about, then lets `play` carry it out.
    void PlayAs(const QString& url, const QString& title, const std::function<void()>& play);

    // Tells the desktop of a jump of the playhead (the progress bar, the skip
    // keys), which the playhead running on cannot explain.
    void ReportJumps(MediaStatus status);

    MainWindow& form_;
    std::unique_ptr<MprisService> mpris_;
    std::unique_ptr<ScreenSaverInhibitor> screenSaver_;
    QTimer look_;
    MediaTrack track_;
    int plays_ = 0;
    // What the last look saw, to tell a jump from the playhead running on.
    MediaStatus lastStatus_ = MediaStatus::Stopped;
    QString lastTrackId_;
    qint64 lastPositionUs_ = 0;
    QElapsedTimer sinceLastLook_;
    // Where a seek asked over the bus lands; the bus has been told already.
    qint64 announcedSeekUs_ = -1;
};
