#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Runs what a control of a page does. A failure ends in an error box with its
// text; a request called off by a later one ends quietly.
void RunPageAction(const std::function<void()>& action);

// Replaces a file whole with these bytes (a new file renamed over the old one),
// creating its folder; raises AppError "Unable to write to <path>" on failure.
void WriteWholeFile(const QString& path, const QByteArray& bytes);

// The scratch file the search results and the online list index pass through.
QString ScratchFilePath(const QString& programDir);
