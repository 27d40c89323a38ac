/*
 * Brings lists in and hands them out as whole documents. A list from outside is read, checked for
 * the INI shape and stored in a folder; a copy there with the same bytes is reused, and a clash of
 * names is settled by FreeListPath. Playlists become list text through a temporary ListModel, of
 * which only the tables and SaveImage are used, and a sub-category becomes a playlist by picking
 * its items from a loaded model. Refusals and failed writes reach the caller as AppError.
 */
#include "playlist/list_files.h"

#include "platform/app_error.h"
#include "platform/write_if_changed.h"
#include "playlist/list_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace {

QByteArray ReadWhole(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(limit);
}

// A list file is INI text: no NUL bytes, and some section unless it is empty.
bool LooksLikeList(const QByteArray& bytes) {
    if (bytes.contains('\0')) return false;
    if (bytes.trimmed().isEmpty()) return true;
    for (const QByteArray& line : bytes.split('\n')) {
        // Trimming drops the CR of a CRLF line, which would otherwise hide the closing bracket.
        const QByteArray text = line.trimmed();
        if (text.startsWith('[') && text.endsWith(']')) return true;
    }
    return false;
}

}  // namespace

QString FreeListPath(const QString& folder, const QString& name) {
    QString base;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) continue;
        base += c.unicode() < 0x20 ? QLatin1Char(' ') : c;
    }
    base = base.trimmed();
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..")) base = QStringLiteral("Playlist");
    const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Names are compared without regard to case: "My.TVR" holds the name "My".
    QSet<QString> taken;
    // Folders and hidden entries occupy a name just as plain files do.
    for (const QString& entry : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
        taken.insert(entry.toLower());
    QString file = base + QStringLiteral(".tvr");
    // With "My.tvr" and "my (2).tvr" present, "My" becomes "My (3).tvr".
    for (int n = 2; taken.contains(file.toLower()); ++n) file = QStringLiteral("%1 (%2).tvr").arg(base).arg(n);
    return dir + file;
}

QString TakeListInto(const QString& source, const QString& folder) {
    const QFileInfo info(source);
    if (!info.isFile()) throw AppError(QStringLiteral("The list \"%1\" does not exist.").arg(source));
    // Lists are small; one far larger than any list is not one.
    constexpr qint64 kLimit = 256 * 1024 * 1024;
    const QByteArray content = ReadWhole(source, kLimit);
    // A size equal to the limit is refused too, so a read cut off at the limit is not taken for
    // the whole list.
    if (!LooksLikeList(content) || info.size() >= kLimit)
        throw AppError(QStringLiteral("\"%1\" is not a list file, or it is damaged.").arg(source));
    const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QString sameName = dir + info.fileName();
    // Catches a source that already lies in the folder, also through a link. A missing file has an
    // empty canonical path and cannot match the existing source.
    if (QFileInfo(sameName).canonicalFilePath() == info.canonicalFilePath()) return sameName;
    if (QFileInfo::exists(sameName) && ReadWhole(sameName, kLimit) == content) return sameName;
    // Opened before beside another list of its name: its earlier copy
    // ("name (2).tvr", ...) is opened again rather than copied once more.
    const QString base = info.completeBaseName();
    for (const QString& copy : QDir(dir).entryList({base + " (*).tvr"}, QDir::Files, QDir::Name)) {
        bool numbered = false;
        // The 7 is " (" plus ").tvr": for "My (12).tvr", 11 characters with a base of 2, mid(4, 2)
        // gives "12". "My (old).tvr" fails the conversion and is passed over.
        static_cast<void>(copy.mid(base.size() + 2, copy.size() - base.size() - 7).toInt(&numbered));
        if (numbered && ReadWhole(dir + copy, kLimit) == content) return dir + copy;
    }
    const QString target = QFileInfo::exists(sameName) ? FreeListPath(dir, base) : sameName;
    WriteListFile(target, content);
    return target;
}

void WriteListFile(const QString& path, const QByteArray& content) {
    if (WriteIfChanged(path, content) == Written::Failed)
        throw AppError(QStringLiteral("Cannot create file %1").arg(path));
}

QByteArray ListFromPlaylist(const Playlist& playlist, const QString& name) {
    ListModel list;
    list.categories = {{name}};
    // The "0" ties the sub-category to the only category. The empty second title is the end
    // marker, which SaveImage leaves out.
    list.titles = {{name, QStringLiteral("0"), QString()}, {}};
    const qsizetype count = std::min<qsizetype>(playlist.entries.size(), ListModel::kMaxEntries);
    for (const PlaylistEntry& entry : playlist.entries.first(count))
        list.items.append({entry.title, entry.address, QStringLiteral("0")});
    list.items.append({QString(), QString(), QStringLiteral("-1")});
    return list.SaveImage();
}

Playlist TitleAsPlaylist(const ListModel& model, int titleSection) {
    Playlist playlist;
    playlist.name = model.titles.value(titleSection).name;
    const QString id = QString::number(titleSection);
    // Ids are compared as text, and the last row is skipped because it is the end marker.
    for (qsizetype n = 0; n + 1 < model.items.size(); ++n)
        if (model.items[n].titleId == id) playlist.entries.append({model.items[n].name, model.items[n].url});
    return playlist;
}
