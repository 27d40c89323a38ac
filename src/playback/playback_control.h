#pragma once

#include "platform/request_slot.h"
#include "sources/player_host.h"
#include "sources/service_settings.h"

#include <QCoro/QCoroTask>
#include <QPoint>
#include <QTimer>
#include <optional>
#include <QSize>
#include <QString>

class VideoResolver;
struct PlayableVideo;

// What playback control needs of the main window beyond what the redirect
// continuation needs: the player panel, the list browser and the window's
// menus and full screen.
class PlaybackHost : public PlayerHost {
public:
    virtual bool UserStartedPlay() const = 0;
    // Shows the player panel and the player, drops the movie it shows (a file
    // that does not exist), clears the start-up text and lets the player fill
    // its panel again, focused and in front.
    virtual void DropMovie() = 0;
    // Loads an address straight into the player, with no player movie.
    virtual void LoadMovie(const QString& address) = 0;
    virtual QString MovieVariable(const QString& name) const = 0;
    virtual QSize PanelSize() const = 0;
    virtual bool PlayNextFile() const = 0;

    // The list's sub-category that plays: the item playing (by index), how many
    // items it has (0 when what plays is no item of the list), and a play of
    // another of its items, which the list shows.
    virtual int PlayingItem() const = 0;
    virtual int PlayingItemCount() const = 0;
    virtual void PlayListItem(int item) = 0;
    // Where the video is now, in seconds (NaN while unknown), and a jump.
    virtual double Position() const = 0;
    virtual void SeekTo(double seconds) = 0;
    // The full-screen bar's volume slider was moved (percent).
    virtual void SetVolumeLevel(int percent) = 0;

    // The player's popup menu at a point of the player panel.
    virtual void ShowPlayerMenu(QPoint panelPoint) = 0;
    virtual void EnterFullscreen() = 0;
    virtual void LeaveFullscreen() = 0;

    // A play request failed: the user is told why, in one sentence shown over
    // the player (no box: an unattended list goes on).
    virtual void ReportFailure(const QString& message) = 0;
    // The sentence has been shown long enough.
    virtual void ClearFailure() {}
    // What yt-dlp chose for the address about to load: the engine's extras for
    // that address, and the title, length and picture for the desktop.
    virtual void VideoChosen(const PlayableVideo&) {}
    // Loads the player movie with only a video's address (a preview).
    virtual void LoadPreview(const QString& resolvedAddress) = 0;
};

// A status field of the movie read as a whole number; anything else raises
// AppError with a message for the user.
int MovieNumber(const PlaybackHost& host, const QString& name);

// The start-up text the player movie is loaded with. `url` is already escaped
// for it; the three texts are percent-encoded here so that an "&" or "=" in a
// title arrives whole.
QString StartupText(const StartupVariables& vars);

// Plays items, answers the movie's events and carries out the play, stop and
// skip commands.
class PlaybackControl {
public:
    PlaybackControl(PlaybackHost& host, VideoResolver& resolver, const ServiceSettings& services);
    PlaybackControl(const PlaybackControl&) = delete;
    PlaybackControl& operator=(const PlaybackControl&) = delete;

    // Plays one address: a movie of the ouou site is loaded as it is, anything
    // else is resolved and played by the player movie. The window goes on while
    // the page is fetched; a newer play request calls this one off, and its
    // answer never reaches the player. A failed resolve is reported to the host
    // after the player was cleared; the host state is then unchanged. The task
    // may be dropped: it runs on by itself.
    // `title` stands in for the selected item's name and `information` for the
    // line of the open category and sub-category (an address that is no item of
    // the list).
    QCoro::Task<> PlayItem(QString address, std::optional<QString> title = std::nullopt,
                           std::optional<QString> information = std::nullopt);
    // A search result: the player movie with only the video's address, no
    // information display. It takes the place of a play request, as one does.
    QCoro::Task<> PreviewItem(QString address);
    // Whether a play request is still fetching its page.
    bool Resolving() const { return playRequest_.Busy(); }
    // The list's order, for the end of a file, the keys and the desktop alike:
    // the item after the one playing; after the last, nothing (the player
    // stays stopped). Previous goes to the item before within the first
    // seconds of an item, and later starts the item again.
    void PlayNextItem();
    void PlayPreviousItem();
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    // A jump by `seconds` from where the video is (negative: back), held at the start.
    void SeekBy(double seconds);
    // The movie's events. The "end" of an item that failed is no end: the
    // failure decides what follows.
    void PlayerFSCommand(const QString& command, const QString& args);
    // The engine could not open what the last play request loaded.
    void EngineFailed(const QString& reason);
    // Whether the request made last failed (and what follows is the failure's).
    bool Failed() const { return failed_; }

    // How long a failure's sentence shows before the list moves on (with
    // "Skip to next" on) or stops.
    static constexpr int kFailureShowMs = 3000;

    void PlayCommand();
    void StopCommand();
    void SkipBack();
    void SkipForward();

    bool ShowsPlayerMovie() const { return playerMode == QLatin1String("swf"); }

    QString playerMode;
    bool playerLoaded = false;

private:
    // The resolved video, or nothing when the request was called off (it
    // then touches nothing) or failed (the host was told).
    QCoro::Task<std::optional<PlayableVideo>> Resolve(QString address, CancelToken token);
    // Tells the failure; after kFailureShowMs a list item moves on to the next
    // one when "Skip to next" is on.
    void Fail(const QString& message);
    void NewRequest();

    PlaybackHost& host_;
    VideoResolver& resolver_;
    const ServiceSettings& services_;
    RequestSlot playRequest_;
    bool failed_ = false;
    bool listItem_ = false;  // the request made last plays an item of the list
    QString itemName_;       // what the failure sentences call it
    QString loadedAddress_;  // the item's address, once handed to the player
    QTimer failureTimer_;
};
