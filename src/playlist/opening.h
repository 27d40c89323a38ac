#pragma once

#include "playlist/list_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include "playlist/playlist_formats.h"

// What a set of requests to open comes to, once sorted: videos to play, lists
// and skin packages to open, and what could not be opened, in one sentence each.
struct OpenPlan {
    QList<NewItem> items;  // videos (and, when asked for, the entries of playlists)
    QString firstAddress;  // the first video as it was asked for, to play
    QStringList lists;     // list files in the data folder, to open
    QStringList skins;     // skin packages, to copy into the skins folder and apply
    QStringList problems;
};

// A sub-category to choose from, for a question such as "Import the playlist into:".
struct TitleChoices {
    QStringList captions;  // "Category / Sub-category", the new-list choice first when given
    QList<int> sections;   // the sub-category's section for each caption; -1 for the new list
    QString current;       // the caption of the sub-category shown now, if any
};

// Opening what comes from outside the list: the command line, a second start,
// the desktop's media controls, drops, the open dialogs and other players'
// playlists. It sorts requests, takes lists into the data folder, makes lists
// of playlists and keeps opened videos in the list; it shows nothing.
class Opening {
public:
    // `programDir` is read when used: start-up finds it after this is made.
    Opening(ListModel& model, const QString& programDir) : model_(model), programDir_(programDir) {}

    // Sorts `requests`. Lists are taken into the data folder at once; playlists
    // become new lists there, or with `playlistEntries` give their entries as
    // items.
    OpenPlan Sort(const QStringList& requests, bool playlistEntries);
    // Makes a new list of a playlist in the data folder, under a free name; its path.
    QString ImportPlaylistAsList(const QString& path);
    // Writes a new list of one category at `path` (".tvr" added); its path.
    static QString NewList(const QString& path);
    // A playlist's entries as items; raises AppError when it holds none.
    static QList<NewItem> PlaylistItems(const QString& path);

    // Videos opened from outside are kept under "Opened" / "Opened".
    void AddToOpened(const QList<NewItem>& items);
    // A video kept there under the name its address gave it takes `title`
    // once the page tells it; a name the user gave stays.
    void NameOpened(const QString& address, const QString& title);
    // Adds to the sub-category at `titleSection`, or where opened videos go
    // for kOpenedSection. Raises AppError when the list is full.
    void AddToTitle(const QList<NewItem>& items, int titleSection);
    // The sub-categories to offer, after `newListChoice` when that is given.
    // None: the list has none, and items go where opened videos go.
    TitleChoices ChoicesForTitle(const QString& newListChoice);
    // The sub-category shown now as the list shows it (the items level), or -1.
    int ShownTitle() const;
    // The items of the sub-category shown or highlighted, as a playlist to
    // export. Raises AppError when no sub-category is.
    Playlist TitleToExport() const;

    static constexpr int kOpenedSection = -2;

private:
    ListModel& model_;
    const QString& programDir_;
};
