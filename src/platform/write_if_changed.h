#pragma once

// Header only: the player movie's library sits below the platform library and
// writes its file the same way.
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

enum class Written { Unchanged, Changed, Failed };

// Writes `bytes` to `path` unless the file already holds exactly them. The
// sizes are compared first, so a file that differs in size is never read; a
// new content replaces the old file only once it is completely written. The
// folder must exist.
inline Written WriteIfChanged(const QString& path, const QByteArray& bytes) {
    QFile current(path);
    if (current.exists() && current.size() == bytes.size() && current.open(QIODevice::ReadOnly) &&
        current.readAll() == bytes)
        return Written::Unchanged;
    QSaveFile out(path);
    const bool ok = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    return ok ? Written::Changed : Written::Failed;
}
