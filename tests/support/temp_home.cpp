/*
 * Points TVRPLAYER_HOME at a temporary folder and puts the old value back at the end, with helpers
 * to write and read files there.
 */
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempHome::TempHome() : previous_(qgetenv("TVRPLAYER_HOME")), hadPrevious_(qEnvironmentVariableIsSet("TVRPLAYER_HOME")) {
    qputenv("TVRPLAYER_HOME", QFile::encodeName(dir_.path()));
}

TempHome::~TempHome() {
    // qgetenv gives empty bytes for both an unset and an empty variable, so the flag decides.
    if (hadPrevious_) qputenv("TVRPLAYER_HOME", previous_);
    else qunsetenv("TVRPLAYER_HOME");
}

QString TempHome::Dir() const { return dir_.path() + '/'; }

void TempHome::Write(const QString& relative, const QByteArray& bytes) const {
    const QString path = File(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

QByteArray TempHome::Read(const QString& relative) const {
    QFile f(File(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
