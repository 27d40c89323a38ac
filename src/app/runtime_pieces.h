#pragma once

#include <QString>

// The pieces the program puts in place at start: the built-in skin packages and
// the desktop's knowledge of the two document types.

// Writes "default.tsz" and "metal.tsz" into the skins folder when they are
// missing; a package already there (perhaps edited by its user) is kept.
void WriteBuiltInSkins(const QString& skinsFolder);

// Registers list files (*.tvr, application/x-tavrimo) and skin packages (*.tsz,
// application/x-tavrimoskin) with the desktop: a desktop entry that opens them
// with this executable, a MIME package, and the two document icons, all under
// `dataHome`. Files are rewritten only when their content changes; the desktop's
// caches are refreshed in the background when the tools for it are there.
// Returns false when something could not be written.
bool RegisterFileTypes(const QString& executablePath, const QString& dataHome);

// The Exec line's program part: quoted as desktop entries want it.
QString DesktopExecQuote(const QString& path);
