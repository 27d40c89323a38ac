#pragma once

#include "playback/play_order.h"

#include <QObject>
#include <QString>
#include <limits>

// What several parts of the program read about playing, in one place: the
// options that shape a play and what plays. The options page, the desktop's media controls and the window
// all listen to its signals; nobody keeps a copy.
class PlaybackState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool infoDisplay READ InfoDisplay WRITE SetInfoDisplay NOTIFY infoDisplayChanged)
    Q_PROPERTY(bool playNextFile READ PlayNextFile WRITE SetPlayNextFile NOTIFY playNextFileChanged)
    Q_PROPERTY(bool showLogo READ ShowLogo WRITE SetShowLogo NOTIFY showLogoChanged)

public:
    // What the player does: nothing yet (or stopped), playing or paused.
    enum class Status { Stopped, Playing, Paused };
    Q_ENUM(Status)

    using QObject::QObject;

    // The video information display in the player.
    bool InfoDisplay() const { return infoDisplay_; }
    void SetInfoDisplay(bool on);
    // Skip to the next item at the end of a file.
    bool PlayNextFile() const { return playNextFile_; }
    void SetPlayNextFile(bool on);
    // The logo at the start of a video.
    bool ShowLogo() const { return showLogo_; }
    void SetShowLogo(bool on);

    // What the list does at the end of an item, and whether it plays in a
    // random order.
    RepeatMode Repeat() const { return repeat_; }
    void SetRepeat(RepeatMode mode);
    bool Shuffle() const { return shuffle_; }
    void SetShuffle(bool on);
    // The tallest picture a page's video is chosen at: "best", "1080", "720"
    // or "480".
    const QString& Quality() const { return quality_; }
    void SetQuality(const QString& quality);

    Status PlayStatus() const { return status_; }
    void SetStatus(Status status);

    // The address and title of what was asked to play last.
    const QString& TrackUrl() const { return trackUrl_; }
    const QString& TrackTitle() const { return trackTitle_; }
    // A play request started; `title` is what the user knows the item by.
    void StartTrack(const QString& url, const QString& title);
    // What the page itself says of the video: its title (empty keeps the one
    // there is), its length in seconds (NaN while unknown) and its picture.
    void SetTrackDetails(const QString& title, double lengthSeconds, const QString& artUrl);
    double TrackLength() const { return trackLength_; }
    const QString& TrackArtUrl() const { return trackArtUrl_; }
    // The request failed: nothing plays.
    void DropTrack();

signals:
    void infoDisplayChanged(bool on);
    void playNextFileChanged(bool on);
    void showLogoChanged(bool on);
    void repeatChanged(RepeatMode mode);
    void shuffleChanged(bool on);
    void statusChanged(PlaybackState::Status status);
    void qualityChanged(const QString& quality);
    // A new play request started, or the last one was dropped (empty url).
    void trackChanged();
    // The same track got its title, length or picture.
    void trackDetailsChanged();

private:
    bool infoDisplay_ = true;
    bool playNextFile_ = true;
    bool showLogo_ = true;
    RepeatMode repeat_ = RepeatMode::Off;
    bool shuffle_ = false;
    Status status_ = Status::Stopped;
    QString quality_ = QStringLiteral("1080");
    QString trackUrl_;
    QString trackTitle_;
    double trackLength_ = std::numeric_limits<double>::quiet_NaN();
    QString trackArtUrl_;
};
