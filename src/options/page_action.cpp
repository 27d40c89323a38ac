/*
 * Creates a file's folder and writes it through WriteIfChanged, where only the outcome Failed
 * becomes an AppError.
 */
#include "options/page_action.h"

#include "platform/app_error.h"
#include "platform/write_if_changed.h"

#include <QDir>
#include <QFileInfo>

void WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (WriteIfChanged(path, bytes) == Written::Failed)
        throw AppError("Unable to write to " + QDir::toNativeSeparators(path));
}

// programDir must end in a slash: "/opt/app/" gives "/opt/app/data/bestand.xml".
QString ScratchFilePath(const QString& programDir) { return programDir + "data/bestand.xml"; }
