/*
 * Picks the program folder from the environment, the executable's place and its write permission.
 */
#include "platform/program_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace {
QString WithSeparator(QString dir) {
    if (!dir.endsWith('/')) dir += '/';
    return dir;
}
}  // namespace

QString ExecutableDir() {
    // Resolves the link to the real file, so a start through a symlink gives the target's folder.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

QString ResolveProgramDir(const QString& executableDir) {
    const QString home = qEnvironmentVariable("TVRPLAYER_HOME");
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        // A relative home is fixed against the current directory here, so a later change of
        // directory cannot move it.
        return WithSeparator(QFileInfo(home).absoluteFilePath());
    }
    // An installed copy is ruled out even where writable, as /usr/bin is for root.
    if (!IsInstalledCopy(executableDir) && ::access(QFile::encodeName(executableDir).constData(), W_OK) == 0)
        return WithSeparator(executableDir);
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/tvrplayer";
    QDir().mkpath(dir);
    return WithSeparator(dir);
}

bool IsInstalledCopy(const QString& executableDir) {
    const QDir bin(executableDir);
    return bin.dirName() == QLatin1String("bin") &&
           QFileInfo::exists(bin.absoluteFilePath("../share/applications/tvrplayer.desktop"));
}
