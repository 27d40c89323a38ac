#pragma once

#include <QString>

// The start-up variables the player movie is loaded with. `url` is already in the
// form the start-up text needs (see DecodeForPlayer); the other values are plain.
struct StartupVariables {
    QString url;
    QString information;
    QString title;
    QString host;
};

// What the redirect continuation needs of the main window: its player and the
// player host state. The main window implements it; tests use a fake.
class PlayerHost {
public:
    virtual ~PlayerHost() = default;

    virtual void SetPlayerMode(const QString& mode) = 0;  // playerMode
    virtual void SetPlayerLoaded(bool loaded) = 0;        // playerLoaded
    virtual void SetUserStartedPlay(bool started) = 0;    // userStartedPlay

    // Shows the player panel and the player, and drops the movie it shows
    // ("leeg.swf"): to the front, repainted, empty start-up variables, stopped.
    virtual void ClearPlayer() = 0;
    // openCategoryName + " // " + openTitleName.
    virtual QString InformationLine() const = 0;
    // The name of the selected item (shownItemNames[selectedItem]).
    virtual QString SelectedTitle() const = 0;
    // Sets the start-up variables, lays the player out to fill its panel, gives it
    // the focus and loads "player.swf".
    virtual void LoadPlayer(const StartupVariables& vars) = 0;
    // A command variable of the movie (cmdLogo, cmdInfo, ...).
    virtual void SetMovieVariable(const QString& name, const QString& value) = 0;

    // The main window's check boxes.
    virtual bool ShowLogo() const = 0;
    virtual bool InfoDisplay() const = 0;
};
