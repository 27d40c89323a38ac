#pragma once

#include "sources/player_host.h"
#include "sources/service_settings.h"

#include <QPoint>
#include <QSize>
#include <QString>

class VideoResolver;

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

    // The list: the item started last and the browser's first shown entry.
    virtual int PlayingItem() const = 0;
    virtual void SetPlayingItem(int item) = 0;
    virtual int FirstShown() const = 0;
    virtual void SelectRow(int row, bool play) = 0;

    // The player's popup menu at a point of the player panel.
    virtual void ShowPlayerMenu(QPoint panelPoint) = 0;
    virtual void EnterFullscreen() = 0;
    virtual void LeaveFullscreen() = 0;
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

    // Plays one address: a movie of the ouou site is loaded as it is, anything
    // else is resolved and played by the player movie. A failed resolve raises
    // AppError after the player was cleared; the host state is then unchanged.
    void PlayItem(const QString& address);
    void PlayNextItem();
    // The movie's events. An "end" of a site page the engine was to resolve and
    // never played raises AppError naming the site (and the list stays put).
    void PlayerFSCommand(const QString& command, const QString& args);

    void PlayCommand();
    void StopCommand();
    void SkipBack();
    void SkipForward();

    bool ShowsPlayerMovie() const { return playerMode == QLatin1String("swf"); }

    QString playerMode;
    bool playerLoaded = false;

private:
    PlaybackHost& host_;
    VideoResolver& resolver_;
    const ServiceSettings& services_;
    QString pageSiteForEngine_;  // the site of the page now playing, when the engine resolves it
};
