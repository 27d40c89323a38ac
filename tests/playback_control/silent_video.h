/*
 * Fills in the VideoComponent interface with controls that do nothing and queries that report a
 * stopped engine with no picture and no length, so code that needs an engine can run without
 * decoding.
 */
#pragma once

#include "player/video_component.h"

#include <QImage>

// A video engine that never plays: the window tests need only the movie.
class SilentVideo : public VideoComponent {
public:
    void Open(const MediaSource&) override {}
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    void Seek(double) override {}
    void SetVolume(int, bool) override {}
    double Playhead() const override { return 0; }
    double TotalTime() const override { return 0; }
    double BytesLoaded() const override { return 0; }
    double BytesTotal() const override { return 0; }
    bool IsPlaying() const override { return false; }
    // A default QSize is invalid (-1 by -1), not 0 by 0.
    QSize VideoSize() const override { return {}; }
    bool HasFrame() const override { return false; }
    QImage Frame(QSize) override { return {}; }
};
