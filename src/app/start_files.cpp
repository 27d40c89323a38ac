#include "app/start_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString CopyInto(const QString& source, const QString& folder) {
    const QString target = folder + QFileInfo(source).fileName();
    // The result is not looked at: a file of that name already there is used.
    if (!QFileInfo::exists(target)) QFile::copy(source, target);
    return target;
}
}  // namespace

StartFiles ApplyCommandLine(const QStringList& arguments, const QString& programDir,
                            const QString& storedList, const QString& storedSkin) {
    StartFiles files{storedList, storedSkin};
    if (arguments.isEmpty()) return files;
    const QString& arg = arguments.first();
    const QString lower = arg.toLower();
    if (lower.endsWith(".tvr")) files.listPath = CopyInto(arg, programDir + "data/");
    else if (lower.endsWith(".tsz")) files.skinPath = CopyInto(arg, programDir + "skins/");
    return files;
}

QStringList MenuFiles(const QString& folder, const QString& extension, int limit) {
    // The ending is checked here rather than by a name filter: a filter is a
    // regular expression, and the menus are built on the way to the first paint.
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (name.endsWith(extension, Qt::CaseInsensitive)) names << name;
    if (names.size() > limit) names.resize(limit);
    return names;
}

QString MenuCaption(const QString& fileName) {
    QString caption = fileName.left(fileName.size() - 4);
    caption.replace('&', QStringLiteral("&&"));
    return caption;
}
