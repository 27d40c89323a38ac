#pragma once

#include <QString>

class HttpClient;
class ListModel;
class PlaybackState;
struct ServiceSettings;

// What the options window uses of the main window: the list model, the
// player's state with the three playback settings, the program folder, the shared HTTP client with the service addresses, and its
// player.
class OptionsHost {
public:
    virtual ~OptionsHost() = default;

    // Its signals tell the list browser and the pages of every change.
    virtual ListModel& Model() = 0;

    virtual PlaybackState& State() = 0;

    // Ends with a path separator.
    virtual QString ProgramDir() const = 0;

    virtual HttpClient& Http() = 0;
    virtual const ServiceSettings& Services() = 0;
    // Plays a video page in the main window's player as a preview: no
    // information, title or site shown. A resolve failure is told to the user.
    virtual void PreviewVideo(const QString& address) = 0;
};
