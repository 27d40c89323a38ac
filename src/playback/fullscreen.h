#pragma once

#include <QRect>
#include <QString>
#include <functional>

class QAction;
class QWidget;
class Player;

// Full screen for the frameless main window: the window takes the windowing
// system's full-screen state without its skinned outline, and the player panel
// overhangs every screen edge by 5 pixels so no border of the player shows.
class FullscreenControl {
public:
    static constexpr int kOverhang = 5;
    static constexpr int kNothingSaved = -20;

    FullscreenControl(QWidget* window, QWidget* panel, Player* player, QRect& savedWindowRect, bool& isFullscreen)
        : window_(window), panel_(panel), player_(player), savedWindowRect_(savedWindowRect),
          isFullscreen_(isFullscreen) {}

    void Enter();
    void Leave();
    void Toggle() { isFullscreen_ ? Leave() : Enter(); }

    // What the window supplies.
    std::function<bool()> showsPlayerMovie;
    std::function<void(bool on)> setOutline;
    std::function<QRect()> playerBounds;
    std::function<void(const QString& name, const QString& value)> setMovieVariable;
    QAction* toggleEntry = nullptr;  // its caption and key follow the state

    // Tells the movie the player panel's size, so its pointer places match
    // the panel.
    void TellPanelSize();

private:

    QWidget* window_;
    QWidget* panel_;
    Player* player_;
    QRect& savedWindowRect_;
    bool& isFullscreen_;
};
