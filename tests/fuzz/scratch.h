#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// A folder of this fuzzing process, for the code that works on files.
// Removed when the process ends.
inline const QString& ScratchFolder() {
    static const struct Folder {
        Folder() {
            // In memory where there is such a folder: the code under test opens
            // its files for every input.
            const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
            path = base + QStringLiteral("/tvr-fuzz-%1").arg(::getpid());
            QDir().mkpath(path);
        }
        ~Folder() { QDir(path).removeRecursively(); }
        QString path;
    } folder;
    return folder.path;
}

// The harness's own file work goes straight to the system: it runs for every
// input, and the code under test does its file work as it always does.
inline QString WriteScratch(const QString& name, const uint8_t* data, size_t size) {
    const QString path = ScratchFolder() + '/' + name;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, data, size) != ssize_t(size)) abort();
    ::close(fd);
    return path;
}
