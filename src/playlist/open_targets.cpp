/*
 * Sorts one request by its scheme first, then by what the disk holds, then by the file's ending,
 * and raises an AppError when none of these leads to something that can be opened. Addresses other
 * than "file" ones never touch the disk. Local paths are made absolute and cleaned before they are
 * checked, so the location handed back no longer depends on the working folder.
 */
#include "playlist/open_targets.h"

#include "platform/app_error.h"
#include "playlist/playlist_formats.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace {

// A path that is absolute already ignores `workingDir`; "../a.mkv" from "/home/u/x" becomes
// "/home/u/a.mkv".
QString LocalPath(const QString& request, const QString& workingDir) {
    if (AddressScheme(request) == QLatin1String("file")) return LocalPathOf(request);
    return QDir::cleanPath(QDir(workingDir).absoluteFilePath(request));
}

// The ending is tried first because it is cheap; the MIME lookup may read the file's content,
// which finds media with a missing or unusual ending.
bool IsMedia(const QString& path) {
    if (MediaFileEndings().contains(QFileInfo(path).suffix().toLower())) return true;
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    return type.startsWith(QLatin1String("video/")) || type.startsWith(QLatin1String("audio/"));
}

}  // namespace

const QStringList& PlayableSchemes() {
    static const QStringList kSchemes = {"http", "https", "ftp", "rtmp", "rtmps", "rtsp", "mms"};
    return kSchemes;
}

QString AbsoluteRequest(const QString& request, const QString& workingDir) {
    const QString scheme = AddressScheme(request.trimmed());
    if (!scheme.isEmpty() && scheme != QLatin1String("file")) return request.trimmed();
    return LocalPath(request.trimmed(), workingDir);
}

OpenTarget ClassifyOpen(const QString& request, const QString& workingDir) {
    const QString text = request.trimmed();
    // Checked before a path is made: an empty relative path would resolve to the working folder
    // itself.
    if (text.isEmpty()) throw AppError(QStringLiteral("There is nothing to open: the address is empty."));
    const QString scheme = AddressScheme(text);
    if (!scheme.isEmpty() && scheme != QLatin1String("file")) {
        if (!PlayableSchemes().contains(scheme))
            throw AppError(QStringLiteral("Cannot open \"%1\": addresses of the kind \"%2:\" cannot be played.")
                               .arg(text, scheme));
        return {OpenKind::Video, text};
    }
    const QString path = LocalPath(text, workingDir);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) throw AppError(QStringLiteral("The file \"%1\" does not exist.").arg(path.isEmpty() ? text : path));
    if (info.isDir()) throw AppError(QStringLiteral("\"%1\" is a folder, not a file that can be opened.").arg(path));
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("tvr")) return {OpenKind::List, path};
    if (suffix == QLatin1String("tsz")) return {OpenKind::Skin, path};
    // An HLS index describes one stream, so it is played as a video even when PlaylistFormatOf
    // names a format for it.
    if (PlaylistFormatOf(path) && !IsHlsIndexFile(path)) return {OpenKind::Playlist, path};
    if (IsHlsIndexFile(path)) return {OpenKind::Video, path};
    if (IsMedia(path)) return {OpenKind::Video, path};
    throw AppError(QStringLiteral("Cannot open \"%1\": it is not a video, a list, a skin or a playlist.").arg(path));
}
