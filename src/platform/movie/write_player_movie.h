#pragma once

#include <QByteArray>
#include <QString>

// The player movie the program carries, as written to "player.swf".
QByteArray BuiltInPlayerMovie();

// Writes "player.swf" into `programDir` afresh (start-up does this every time).
// Throws AppError "Cannot create file <path>" when the file cannot be written.
void WritePlayerMovie(const QString& programDir);
