#pragma once

#include <QRect>
#include <QRegion>

class QAction;
class QWidget;
class Player;
class PlaybackSession;

// Full screen for the frameless main window: the window takes the windowing
// system's full-screen state without its skinned outline, and the player panel
// overhangs every screen edge by 5 pixels so no border of the player shows.
class FullscreenControl {
public:
    static constexpr int kOverhang = 5;
    static constexpr int kNothingSaved = -20;

    // `playerBounds` and `outline` are the skin's, read each time: a new skin
    // or a fold changes them.
    FullscreenControl(QWidget* window, QWidget* panel, Player* player, const PlaybackSession& playback,
                      const QRect& playerBounds, const QRegion& outline)
        : window_(window), panel_(panel), player_(player), playback_(playback), playerBounds_(playerBounds),
          outline_(outline) {}

    void Enter();
    void Leave();
    void Toggle() { isOn_ ? Leave() : Enter(); }
    bool IsOn() const { return isOn_; }

    // Where the window goes back to; nothing is saved while its left edge is
    // at kNothingSaved or further left.
    QRect SavedWindowRect() const { return savedWindowRect_; }
    void SetSavedWindowRect(const QRect& rect) { savedWindowRect_ = rect; }

    QAction* toggleEntry = nullptr;  // its caption and key follow the state

    // Tells the movie the player panel's size, so its pointer places match
    // the panel.
    void TellPanelSize();

private:
    void SetOutline(bool on);

    QWidget* window_;
    QWidget* panel_;
    Player* player_;
    const PlaybackSession& playback_;
    const QRect& playerBounds_;
    const QRegion& outline_;
    QRect savedWindowRect_{kNothingSaved, 0, 0, 0};
    bool isOn_ = false;
};
