#pragma once

#include "playlist/playlist_formats.h"

#include <QByteArray>
#include <QString>

class ListModel;

// List files as whole documents: taken into the data folder, made from a
// playlist, and one sub-category handed out as a playlist.

// "<name>.tvr" in `folder`, or "<name> (2).tvr", "<name> (3).tvr" … whichever no
// file holds yet, in any case. Folder separators are left out of `name`, control characters
// become blanks.
QString FreeListPath(const QString& folder, const QString& name);

// A list file given from outside, taken into `folder`: a file there with the same
// name and content is that list already; a different one keeps its name and the
// copy goes under a free one. Returns the path that opens. Raises an AppError when
// the file is missing, is not a list (binary or without any section) or cannot be
// copied.
QString TakeListInto(const QString& source, const QString& folder);

// Writes a list file whole; the old file stays until the new one is complete.
// Raises an AppError ("Cannot create file …") on failure.
void WriteListFile(const QString& path, const QByteArray& content);

// A new list holding the playlist: one category and one sub-category, both named
// `name`, with the playlist's entries as items.
QByteArray ListFromPlaylist(const Playlist& playlist, const QString& name);

// The items of sub-category `titleSection`, named after it; the model's tables
// as they are.
Playlist TitleAsPlaylist(const ListModel& model, int titleSection);
