#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

// The video engine as the player movie sees it: one address at a time, a
// playhead in seconds, download figures in bytes, and state events. Times and
// byte counts are NaN while unknown.
class VideoComponent {
public:
    virtual ~VideoComponent() = default;

    // Starts playing `address` as soon as it can (an empty address plays nothing).
    virtual void Load(const QString& address) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Pauses and keeps the file; the caller seeks where it wants the playhead.
    virtual void Stop() = 0;
    virtual void Seek(double seconds) = 0;

    virtual double Playhead() const = 0;
    virtual double TotalTime() const = 0;
    virtual double BytesLoaded() const = 0;
    virtual double BytesTotal() const = 0;
    virtual bool IsPlaying() const = 0;

    // Size of the decoded picture, empty until the first frame.
    virtual QSize VideoSize() const = 0;
    virtual bool HasFrame() const = 0;
    // The current picture stretched to `size` pixels (null without a frame).
    virtual QImage Frame(QSize size) = 0;

    // "playing", "paused" or "stopped"; a video that reaches its end rewinds
    // and reports "stopped".
    std::function<void(const QString& state)> onStateChange;
    // Total time became known.
    std::function<void()> onMetadata;
    // A new picture is ready to be drawn.
    std::function<void()> onFrame;
};

using VideoFactory = std::function<std::unique_ptr<VideoComponent>()>;
