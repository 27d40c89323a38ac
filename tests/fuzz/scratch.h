#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <unistd.h>

// A folder of this fuzzing process, for the code that works on files.
// Removed when the process ends.
inline const QString& ScratchFolder() {
    static const struct Folder {
        Folder() {
            // In memory where there is such a folder: every list save syncs its file.
            const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
            path = base + QStringLiteral("/tvr-fuzz-%1").arg(::getpid());
            QDir().mkpath(path);
        }
        ~Folder() { QDir(path).removeRecursively(); }
        QString path;
    } folder;
    return folder.path;
}

inline QString WriteScratch(const QString& name, const uint8_t* data, size_t size) {
    const QString path = ScratchFolder() + '/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}
