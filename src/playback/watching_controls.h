#pragma once

#include "player/stream_tracks.h"

#include <QObject>
#include <QString>

class PlaybackSession;
class PlaybackState;
class Player;
class QWidget;
class VideoResolver;

// The choices of how to watch that are kept between runs.
struct WatchingChoices {
    double speed = 1;
    QString subtitles = QStringLiteral("auto");  // "auto", "off" or a language code
    bool automaticCaptions = false;
    QString quality = QStringLiteral("1080");     // "best", "1080", "720", "480"
    bool alwaysOnTop = false;
};

// The comforts of watching beside play and pause: speed, subtitle and audio
// tracks, chapters, quality, a picture of the frame, the window above others.
// Each says on the video what it did.
class WatchingControls : public QObject {
    Q_OBJECT
public:
    enum class SpeedStep { Slower, Faster, Half, Double, Normal };
    // The speed after a step, held within what the engine plays well.
    static double SteppedSpeed(double now, SpeedStep step);
    // The qualities offered, best first.
    static const QStringList& Qualities();
    // Subtitle files, by their ending.
    static bool IsSubtitleFile(const QString& path);

    WatchingControls(PlaybackSession& playSession, PlaybackState& state, Player& player, VideoResolver& resolver,
                     QWidget& window, QObject* parent = nullptr);

    void Apply(const WatchingChoices& choices);
    WatchingChoices Choices() const;

    void StepSpeed(SpeedStep step);
    void SetSpeed(double speed);
    double Speed() const;
    // The next track of a kind (subtitles go through "off" too).
    void CycleTrack(StreamTrack::Kind kind);
    void SelectTrack(StreamTrack::Kind kind, int id);
    QList<StreamTrack> Tracks(StreamTrack::Kind kind) const;
    void ToggleSubtitles();
    // A subtitle file for the video playing.
    void AddSubtitleFile(const QString& path);
    // Files dropped on the window that are all subtitles go to the video
    // playing; false when they are something else (or nothing plays).
    bool AddDroppedSubtitles(const QStringList& paths);
    // Asks for a subtitle file to add (a dialog that does not block).
    void ShowOpenSubtitlesDialog();
    void NextChapter();
    void PreviousChapter();
    QList<Chapter> Chapters() const;
    // Saves the frame shown as PNG into FrameFolder().
    void SaveFrame();
    static QString FrameFolder();
    // Kept in the playback state (the options page sets it too); a web item
    // playing is reloaded at the same place.
    void SetQuality(const QString& quality);
    QString Quality() const;
    void SetAlwaysOnTop(bool on);
    bool AlwaysOnTop() const { return choices_.alwaysOnTop; }

signals:
    void qualityChanged(const QString& quality);
    void alwaysOnTopChanged(bool on);

private:
    void ShowChapter(int index);
    void QualityChanged(const QString& quality);

    PlaybackSession& playSession_;
    PlaybackState& state_;
    Player& player_;
    VideoResolver& resolver_;
    QWidget& window_;
    WatchingChoices choices_;
};
