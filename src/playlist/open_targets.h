#pragma once

#include <QString>
#include <QStringList>

// What the user asked to open (a command-line argument, a dropped file, a
// chosen file, a typed or desktop-sent address), sorted by what opening it means.
enum class OpenKind {
    Video,     // played at once and kept in the list's "Opened" sub-category
    List,      // a ".tvr" file, taken into the data folder and opened
    Skin,      // a ".tsz" package, taken into the skins folder and applied
    Playlist,  // another player's playlist, imported as a new list
};

struct OpenTarget {
    OpenKind kind = OpenKind::Video;
    QString location;  // an absolute path, or an address
    bool operator==(const OpenTarget&) const = default;
};

// Sorts one request; relative paths are taken from `workingDir`. Raises an
// AppError that tells the user why, when it cannot be opened: a missing file, a
// folder, an address of a kind no player takes, a file that is none of the kinds.
OpenTarget ClassifyOpen(const QString& request, const QString& workingDir);

// The request as another process can take it: local paths absolute, addresses as
// they are.
QString AbsoluteRequest(const QString& request, const QString& workingDir);

// The address schemes that are played.
const QStringList& PlayableSchemes();
