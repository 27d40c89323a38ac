/*
 * Stands in for a real engine behind VideoComponent. Each command is added to calls as a short
 * text, so a test can check what was asked and in which order, and the getters hand back public
 * fields that the test sets. Time does not pass here: the playhead moves when a test or Seek sets
 * it. Commands emit no stateChanged; a test sends it through Report.
 */
#pragma once

#include <QStringList>
#include <cmath>
#include <ostream>

#include "player/video_component.h"

// A scripted video engine: the test sets what it reports and reads what it was told.
class FakeVideo : public VideoComponent {
public:
    void Open(const MediaSource& source) override {
        calls << "load " + source.address;
        opened = source;
    }
    void Play() override {
        calls << "play";
        playing = true;
    }
    void Pause() override {
        calls << "pause";
        playing = false;
    }
    void Stop() override {
        calls << "stop";
        playing = false;
    }
    void Seek(double seconds) override {
        calls << QString("seek %1").arg(seconds);
        playhead = seconds;
    }
    void SetVolume(int percent, bool muted) override {
        // The volume is noted but not stored; 40 with muted set becomes "volume 40 muted".
        calls << QString("volume %1%2").arg(percent).arg(muted ? " muted" : "");
    }
    double Playhead() const override { return playhead; }
    double TotalTime() const override { return total; }
    double BytesLoaded() const override { return loaded; }
    double BytesTotal() const override { return bytes; }
    bool IsPlaying() const override { return playing; }
    QSize VideoSize() const override { return size; }
    bool HasFrame() const override { return false; }
    QImage Frame(QSize) override { return {}; }

    // What the engine would report on its own.
    void Report(const QString& state) {
        // Set before the signal, so a directly connected slot that asks IsPlaying sees the new
        // state. Any state but "playing" clears it.
        playing = state == "playing";
        emit stateChanged(state);
    }

    QStringList calls;
    MediaSource opened;
    bool playing = false;
    double playhead = 0;
    double total = 100;
    double loaded = 0;
    double bytes = 1000;
    QSize size;
};

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
