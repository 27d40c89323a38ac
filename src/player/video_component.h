#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

#include "player/media_source.h"
#include "player/stream_tracks.h"

#include <QList>

// The video engine as the player movie sees it: one address at a time, a
// playhead in seconds, download figures in bytes, and signals for its news.
// Times and byte counts are NaN while unknown.
class VideoComponent : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts playing `source` as soon as it can, with its extras (separate
    // audio, HTTP headers) and from its start position; an empty address plays
    // nothing. An engine that knows no extras ignores them.
    virtual void Open(const MediaSource& source) = 0;
    // An address with nothing beside it.
    void Load(const QString& address) { Open(MediaSource{address, {}, 0}); }
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Pauses and keeps the file; the caller seeks where it wants the playhead.
    virtual void Stop() = 0;
    virtual void Seek(double seconds) = 0;
    // Loudness in percent of the video's own (over 100 amplifies), and mute;
    // they hold for every address loaded after.
    virtual void SetVolume(int percent, bool muted) = 0;
    // What plays after the current source, handed over before its end: an
    // engine that can goes on to it without a gap, and the next Open of it
    // takes that play over. Nothing by default.
    virtual void Preload(const MediaSource& next) { (void)next; }

    virtual double Playhead() const = 0;
    virtual double TotalTime() const = 0;
    virtual double BytesLoaded() const = 0;
    virtual double BytesTotal() const = 0;
    virtual bool IsPlaying() const = 0;

    // How fast the video plays (1 is its own pace; the pitch stays); it holds
    // for every address loaded after.
    virtual void SetSpeed(double) {}
    virtual double Speed() const { return 1; }
    // The audio and subtitle streams of the file playing; `id` 0 picks none of
    // that kind.
    virtual QList<StreamTrack> Tracks() const { return {}; }
    virtual void SelectTrack(StreamTrack::Kind, int) {}
    // Adds a subtitle file to the video playing and shows it.
    virtual void AddSubtitle(const SubtitleFile&) {}
    // Whether the chosen subtitle shows at all.
    virtual void SetSubtitlesVisible(bool) {}
    virtual bool SubtitlesVisible() const { return true; }
    // The file's own chapters, else those its source named; and the one the
    // playhead is in (-1 before the first or without any).
    virtual QList<Chapter> Chapters() const { return {}; }
    virtual int CurrentChapter() const { return -1; }
    // Writes the current picture at the video's own size as an image file
    // (the kind its name ends with); `frameSaved` tells how it went.
    virtual void SaveFrame(const QString& path) { emit frameSaved(path, false); }

    // Size of the decoded picture, empty until the first frame.
    virtual QSize VideoSize() const = 0;
    virtual bool HasFrame() const = 0;
    // The current picture stretched to `size` pixels (null without a frame).
    virtual QImage Frame(QSize size) = 0;

signals:
    // "playing", "paused" or "stopped"; a video that reaches its end rewinds
    // and reports "stopped" (after `ended`).
    void stateChanged(const QString& state);
    // Total time became known.
    void metadataChanged();
    // A new picture is ready to be drawn.
    void frameReady();
    // A seek has landed: the playhead jumped to `seconds`. Not sent for the
    // start of a file, only for the seeks after it (the rewind at the end too).
    void seeked(double seconds);
    // The video played to its end.
    void ended();
    // The address could not be opened or played; `message` is the engine's reason.
    void error(const QString& message);
    // The speed took a new value.
    void speedChanged(double speed);
    // Streams were found, added or chosen.
    void tracksChanged();
    // The chapters became known, and the playhead went into another one.
    void chaptersChanged();
    void chapterChanged(int index);
    void frameSaved(const QString& path, bool saved);
};

using VideoFactory = std::function<std::unique_ptr<VideoComponent>()>;
