#include "options/page_action.h"

#include "platform/app_error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

void WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError("Unable to write to " + QDir::toNativeSeparators(path));
}

QString ScratchFilePath(const QString& programDir) { return programDir + "data/bestand.xml"; }
