#pragma once

#include <QByteArray>
#include <QString>

// The player movie the program carries, as written to "player.swf".
QByteArray BuiltInPlayerMovie();

// Puts "player.swf" in `programDir` (start-up does this every time): written
// when missing or different from the built-in movie, else left as it is.
// Throws AppError "Cannot create file <path>" when the file cannot be written.
void WritePlayerMovie(const QString& programDir);
