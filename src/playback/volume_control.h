#pragma once

#include <QObject>

// The player's volume and mute. The level is a percentage of the video's own
// loudness: 0 to 100, and up to 130 with the engine's soft amplification. The
// keys and the wheel move it in steps of 5; the desktop's media controls set it
// freely. Muting keeps the level for when the sound comes back.
class VolumeControl : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaximum = 130;
    static constexpr int kStep = 5;

    using QObject::QObject;

    int Level() const { return level_; }
    bool Muted() const { return muted_; }
    // The level the engine plays at: 0 while muted.
    int Audible() const { return muted_ ? 0 : level_; }

    // Values outside 0..kMaximum are held at the ends.
    void SetLevel(int percent);
    // One step up (positive) or down (negative) per unit; a change of level
    // brings the sound back.
    void Step(int steps);
    void SetMuted(bool muted);
    void ToggleMute() { SetMuted(!muted_); }

signals:
    // The level or the mute changed.
    void changed();

private:
    int level_ = 100;
    bool muted_ = false;
};
