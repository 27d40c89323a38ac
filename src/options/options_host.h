#pragma once

#include <QString>

class HttpClient;
class ListModel;
class ListView;
class PlaybackState;
struct ServiceSettings;

// What the options window uses of the main window: the list model and the view
// that shows it, the player's state with the three playback settings, the
// program folder, the shared HTTP client with the service addresses, and its
// player.
class OptionsHost {
public:
    virtual ~OptionsHost() = default;

    virtual ListModel& Model() = 0;
    // Shows the model's current level again after single keys were written.
    virtual ListView& Browser() = 0;

    virtual PlaybackState& State() = 0;

    // Ends with a path separator.
    virtual QString ProgramDir() const = 0;

    virtual HttpClient& Http() = 0;
    virtual const ServiceSettings& Services() = 0;
    // Plays a video page in the main window's player as a preview: no
    // information, title or site shown. A resolve failure is told to the user.
    virtual void PreviewVideo(const QString& address) = 0;
};
