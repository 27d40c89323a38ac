#pragma once

#include <QString>

// The folder of the running executable, as the application object gives it,
// but known before that object exists.
QString ExecutableDir();

// The program folder: every file the player reads or writes lives under it.
// TVRPLAYER_HOME wins; otherwise the executable's folder when it is writable
// and no installed copy's, else $XDG_DATA_HOME/tvrplayer/ (default
// ~/.local/share/tvrplayer/).
// The result always ends with '/'.
QString ResolveProgramDir(const QString& executableDir);

// An installed copy: the executable sits in a "bin" folder beside a "share"
// that holds its desktop entry, as the install rules and the package lay it
// out. Such a copy never writes into its own folders.
bool IsInstalledCopy(const QString& executableDir);
