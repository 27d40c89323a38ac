#pragma once

#include <QString>
#include <QStringList>

// The files the program starts with, after the command line had its say.
struct StartFiles {
    QString listPath;
    QString skinPath;
};

// Only the first argument counts. A ".tvr" or ".tsz" file (extension in any case)
// is copied into "data" or "skins" under its own name, never over a file already
// there, and the copy is what opens. Anything else leaves the stored choices.
StartFiles ApplyCommandLine(const QStringList& arguments, const QString& programDir,
                            const QString& storedList, const QString& storedSkin);

// The package or list files of a folder with the given extension, sorted by name
// without regard to case, at most `limit` of them; file names only.
QStringList MenuFiles(const QString& folder, const QString& extension, int limit = 99);
// A menu caption for a file name: the name less its last four characters, with
// '&' doubled so it shows as itself instead of making a hot key.
QString MenuCaption(const QString& fileName);
