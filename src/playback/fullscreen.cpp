/*
 * Moves the window between its skinned size and the whole screen, resizing the panel and the
 * player with it. Enter saves the window's rectangle, from which Leave restores size and place;
 * both hide the player during the change and then send the movie the new panel size. While isOn_
 * is set, Enter returns at once, so the full-screen rectangle can't overwrite the saved one.
 */
#include "playback/fullscreen.h"

#include "player/player.h"
#include "playback/playback_session.h"

#include <QAction>
#include <QKeySequence>
#include <QScreen>
#include <QWidget>

// The mask clips the window to the skin's shape, so left on it would cut the full-screen picture
// too.
void FullscreenControl::SetOutline(bool on) {
    if (on) window_->setMask(outline_);
    else window_->clearMask();
}

// Reads the panel's current size, so call it after the panel's setGeometry.
void FullscreenControl::TellPanelSize() {
    player_->SetVariable(QStringLiteral("cmdWidth"), QString::number(panel_->width()));
    player_->SetVariable(QStringLiteral("cmdHeight"), QString::number(panel_->height()));
}

void FullscreenControl::Enter() {
    if (isOn_ || !playback_.ShowsPlayerMovie()) return;
    SetOutline(false);
    player_->hide();
    panel_->raise();
    savedWindowRect_ = QRect(window_->x(), window_->y(), window_->width(), window_->height());

    // The skin fixes the window's size; full screen needs it free. The window
    // system sizes the window asynchronously, so the screen gives the size now.
    const QRect screen = window_->screen() ? window_->screen()->geometry() : window_->geometry();
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window_->showFullScreen();
    // Without a window manager nobody carries out the full-screen state.
    window_->setGeometry(screen);
    isOn_ = true;

    // On a 1920 by 1080 screen the panel becomes 1930 by 1090, placed at (-5, -5).
    panel_->setGeometry(-kOverhang, -kOverhang, screen.width() + 2 * kOverhang, screen.height() + 2 * kOverhang);
    if (toggleEntry) {
        toggleEntry->setText(QStringLiteral("Close Fullscreen"));
        toggleEntry->setShortcut(QKeySequence(Qt::Key_Escape));
    }
    panel_->raise();
    player_->Zoom(100);
    player_->SetBounds(0, 0, panel_->width(), panel_->height());
    // The video takes the screen, not the edges hanging over it.
    player_->SetVariable(QStringLiteral("cmdMargin"), QString::number(kOverhang));
    TellPanelSize();
    player_->show();
    player_->SetFocus();
    player_->SetVariable(QStringLiteral("cmdMouse"), QStringLiteral("hide"));
}

void FullscreenControl::Leave() {
    if (savedWindowRect_.left() <= kNothingSaved) return;
    SetOutline(true);
    player_->hide();
    window_->showNormal();
    panel_->setGeometry(playerBounds_);
    player_->SetBounds(0, 0, panel_->width(), panel_->height());
    isOn_ = false;
    // Sets minimum and maximum size together, ending the free sizing that Enter allowed.
    window_->setFixedSize(savedWindowRect_.size());
    window_->move(savedWindowRect_.topLeft());
    TellPanelSize();
    if (toggleEntry) {
        toggleEntry->setText(QStringLiteral("Fullscreen"));
        toggleEntry->setShortcut(QKeySequence(Qt::Key_F));
    }
    // The player was hidden above and stays so when there is no player movie to show.
    if (playback_.ShowsPlayerMovie()) {
        player_->Refresh();
        player_->show();
        player_->SetFocus();
        player_->SetVariable(QStringLiteral("cmdMouse"), QStringLiteral("show"));
    }
}
