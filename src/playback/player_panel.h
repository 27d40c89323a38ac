#pragma once

#include "playback/fullscreen.h"
#include "playback/playback_session.h"
#include "playlist/list_model.h"
#include "playback/player_keys.h"
#include "playback/resume_store.h"
#include "playback/volume_control.h"
#include "playback/watching_controls.h"
#include "net/http_client.h"
#include "skin/skin_button.h"
#include "sources/service_settings.h"
#include "sources/video_resolver.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QKeyEvent;
class QMouseEvent;
class Player;
class PlaybackState;
class SkinLoader;
struct SkinParts;

// What the player side works with of its window, handed over when it is made.
struct PlaybackWindow {
    QWidget& window;
    SkinParts& parts;
    SkinLoader& skins;
    ::Player& player;
    PlaybackState& state;
    // Known once start-up has found the program folder.
    const QString& programDir;
};

// The window's player side: it shows what the PlaybackSession tells (the player
// panel, the notices, the progress bar and time) and handles the skinned
// buttons, full screen and the player menu.
// Plays go down to the PlaybackSession; its news comes back by signals.
class PlayerPanel : public QObject {
    Q_OBJECT
public:
    explicit PlayerPanel(const PlaybackWindow& window);
    ~PlayerPanel() override;

    // The service addresses come from the program folder, known only once
    // start-up has found it; they are read on first use.
    const ServiceSettings& Services();

    // The full-screen bar's volume slider set the volume (percent).
    void SetVolumeLevel(int percent);
    // The player's popup menu at a point of the player panel, once it is clear
    // that no second click follows.
    void ShowPlayerMenu(QPoint panelPoint);
    void EnterFullscreen();
    void LeaveFullscreen();

    // A play the list asked for: its items from the one double-clicked on.
    void PlayList(const PlayQueue& queue);
    // The window's handlers. A play request runs on while the page is fetched.
    // An address that is no item of the list (from the desktop).
    void PlayAddress(const QString& address);
    // Videos opened from outside, one after the other as a list's items;
    // the first as it was asked for. They are no items of the list shown.
    void PlayOpened(const QList<NewItem>& items, const QString& firstAddress);
    // A search result played from the options window: the player movie with
    // only the video's address, no information display.
    void PreviewItem(const QString& address);
    // Play or pause; with nothing played yet, the list's highlighted item plays.
    void PlayCommand();
    void StopCommand();
    // The player's keys that need no window: seeks, volume, mute, next, previous.
    // False for a command that is the window's (full screen, quit).
    bool Run(PlayerCommand command);
    // A player command from a key or a menu entry, full screen and quit
    // included; false when it does nothing here.
    bool RunCommand(PlayerCommand command);
    // A key pressed in the window: true when it was a player command. Keys
    // typed into a text field are text.
    bool HandleKey(QKeyEvent* event);
    // One step of the volume per unit (the keys, the wheel over the video).
    void StepVolume(int steps);
    void ToggleMute();
    // Enter or Space on a skinned button that has the keyboard's focus presses
    // it; true when one did.
    bool PressFocusedButton(QKeyEvent* event);
    // Where the item playing was left, kept for its next play (a stop, a
    // switch, the end of the program).
    void RememberPosition();
    // The video keeps its own shape ("Keep aspect") or takes a picture mode.
    bool KeepAspect() const { return keepAspect_; }
    void SetKeepAspect(bool on);
    void UpdateProgress();
    void BeginScrub(QMouseEvent* event);
    void Scrub(QMouseEvent* event);
    void EndScrub(QMouseEvent* event);
    // The window was dragged: its buttons let go, full screen returns there.
    void WindowDragged();
    void DrawBar(int loadedPercent, int playedWidth);
    // The progress bar's tooltip names the chapter at `x`.
    void ShowChapterTip(int x);
    // After a new skin: the movie learns the player panel's new size.
    void PanelResized();
    // A double click on the video: full screen on or off, and no menu.
    void VideoDoubleClicked();
    bool IsFullscreen() const { return fullscreen->IsOn(); }
    // The play's options (repeat, shuffle, ...) and what plays.
    PlaybackState& State() const { return window_.state; }
    bool IsScrubbing() const { return isScrubbing_; }
    QMenu* PlayerMenu() const { return playerMenu_; }
    // The sentence of a failed play, over the player panel (null until the first).
    QLabel* FailureNotice() const { return failureNotice_; }
    // "Loading <title or host>..." while a page is read (null until the first).
    QLabel* LoadingNotice() const { return loadingNotice_; }

    VolumeControl volume;
    HttpClient http;
    ServiceSettings services;
    VideoResolver resolver{http, services, this};
    PlaybackSession playSession;
    // Speed, tracks, chapters, quality, frames, on top.
    std::unique_ptr<WatchingControls> watching;
    std::unique_ptr<FullscreenControl> fullscreen;
    SkinButton* playButton = nullptr;
    SkinButton* stopButton = nullptr;
    SkinButton* exitButton = nullptr;
    SkinButton* menuButton = nullptr;

    // The player menu's entries.
    QAction* force16x9Action = nullptr;
    QAction* force4x3Action = nullptr;
    QAction* smartStretchAction = nullptr;
    QAction* keepAspectAction = nullptr;
    QAction* closeMenuAction = nullptr;
    // Which of the picture modes above is on.
    QActionGroup* pictureModes = nullptr;

signals:
    // Play was asked for with nothing to play again: the list may pick an item.
    void nothingToPlay();
    // The quit key was pressed.
    void quitRequested();

private:
    void BuildPlayerMenu();
    // The movie's requests of the window (its bar's volume and full-screen
    // buttons, a click on the video).
    void MovieAsked(const QString& command, const QString& args);
    int FieldNumber(const QString& name) const;
    void VolumeChanged();
    // The movie learns the settings that outlive a load: volume and aspect.
    void TellMovieSettings();
    void SessionStateChanged(PlaybackSession::State state);
    // Repeat's next mode (Off, One, All) and shuffle on or off; the video says which.
    void CycleRepeat();
    void ToggleShuffle();
    // A failed play's sentence, or the loading hint, over the player panel.
    void ShowNotice(QLabel*& notice, const char* name, const QString& text);
    void ShowPlayerPanel();

    PlaybackWindow window_;
    QMenu* playerMenu_ = nullptr;
    QAction* fullscreenToggle_ = nullptr;  // the player menu's full-screen toggle
    QTimer progressTimer_;
    bool isScrubbing_ = false;
    // What the progress bar shows (loaded percent, played width), once drawn.
    std::optional<std::pair<int, int>> barShown_;
    bool servicesRead_ = false;
    bool keepAspect_ = true;
    // A click on the video opens the player menu once it is clear that no
    // second click follows.
    QTimer menuDelay_;
    QPoint menuAt_;
    QLabel* failureNotice_ = nullptr;
    QLabel* loadingNotice_ = nullptr;
};
