#pragma once

#include <QString>

// The program folder: every file the player reads or writes lives under it.
// TVRPLAYER_HOME wins; otherwise the executable's folder when it is writable,
// else $XDG_DATA_HOME/tvrplayer/ (default ~/.local/share/tvrplayer/).
// The result always ends with '/'.
QString ResolveProgramDir(const QString& executableDir);
