#pragma once

#include "platform/address_kind.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The playlists other players read and write: M3U/M3U8, PLS and XSPF. Reading
// turns one into a name and a run of titled addresses; writing does the reverse
// (M3U8 and XSPF). Addresses are what the list stores: a local file as its
// absolute path, anything else as the address itself.

struct PlaylistEntry {
    QString title;
    QString address;
    bool operator==(const PlaylistEntry&) const = default;
};

struct Playlist {
    QString name;  // the playlist's own title; empty when it names none
    QList<PlaylistEntry> entries;
    // Addresses left out: none the player would open (RefusedAddressSentence says why).
    QStringList refused{};
};

enum class PlaylistFormat { M3u, Pls, Xspf };

// The endings of the video and audio files the player plays, without dots.
const QStringList& MediaFileEndings();
// A dialog filter for them: "Videos (*.flv *.mp4 …)".
QString MediaFileFilter();
// What a list shows for an address the user gave no title: a file's name
// without its ending, or an address's last part (the address when it has none).
QString TitleForAddress(const QString& address);

// The format a file name's extension stands for (in any case).
std::optional<PlaylistFormat> PlaylistFormatOf(const QString& fileName);

// The same limits as a list: at most this many entries are taken, a title longer
// than a list value is cut, and an address that a list could not hold whole is
// damage.
inline constexpr int kMaxPlaylistEntries = 9999;
inline constexpr int kMaxPlaylistText = 2047;
// A file larger than this is not read.
inline constexpr qint64 kMaxPlaylistBytes = 16 * 1024 * 1024;

// Whether M3U text is an HLS index (a stream's segments or variants, with
// its #EXT-X- tags): one video, not a list of videos.
bool IsHlsIndex(const QByteArray& bytes);
bool IsHlsIndexFile(const QString& path);

// Reads a playlist's bytes. Text that is not valid UTF-8 is read as Latin-1.
// Relative paths are taken from `baseDir`. A damaged file raises an AppError
// whose text names the line.
Playlist ReadPlaylist(const QByteArray& bytes, PlaylistFormat format, const QString& baseDir);
// Reads a playlist file by its extension; without a name of its own the
// playlist is named after the file. An HLS index gives one entry: itself.
Playlist ReadPlaylistFile(const QString& path);

QByteArray WriteM3u8(const Playlist& playlist);
QByteArray WriteXspf(const Playlist& playlist);
// Writes M3U8 or XSPF by the path's extension (anything but .xspf is M3U8); the
// old file stays until the new one is complete. Raises an AppError on failure.
void WritePlaylistFile(const QString& path, const Playlist& playlist);
