#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file whole with these bytes (a new file renamed over the old one),
// creating its folder; raises AppError "Unable to write to <path>" on failure.
void WriteWholeFile(const QString& path, const QByteArray& bytes);

// The scratch file the search results and the online list index pass through.
QString ScratchFilePath(const QString& programDir);
