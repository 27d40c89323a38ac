#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

// The package or list files of a folder with the given extension, sorted by name
// without regard to case, at most `limit` of them; file names only.
QStringList MenuFiles(const QString& folder, const QString& extension, int limit = 99);
// A menu caption for a file name: the name less its last four characters, with
// '&' doubled so it shows as itself instead of making a hot key.
QString MenuCaption(const QString& fileName);

// Puts an entry for each such file of `folder` at the top of `menu`, in order;
// choosing one hands its path to `open` (a failure is told to the user).
void InsertFileEntries(QMenu& menu, const QString& folder, const QString& extension,
                       const std::function<void(const QString& path)>& open);
