/*
 * Settles which list and skin the program starts with, and keeps the remaining arguments for
 * later. ApplyCommandLine begins with the stored paths and replaces each at most once, while
 * PlannedStartSkin foretells the skin without copying anything.
 */
#include "app/start_files.h"

#include "app/settings.h"
#include "platform/app_error.h"
#include "playlist/ini_file.h"
#include "playlist/list_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

QString CopyInto(const QString& source, const QString& folder) {
    const QString target = folder + QFileInfo(source).fileName();
    // The result is not looked at: a file of that name already there is used.
    if (!QFileInfo::exists(target)) QFile::copy(source, target);
    // The path is returned even when the copy failed.
    return target;
}

bool IsSkinPackageName(const QString& argument) { return argument.endsWith(".tsz", Qt::CaseInsensitive); }

QString PlannedStartSkin(const QStringList& arguments, const QString& programDir) {
    // The name alone decides here, while ApplyCommandLine also wants the file to exist.
    if (std::any_of(arguments.begin(), arguments.end(), IsSkinPackageName)) return QString();
    return Settings::Read(IniFile(programDir + "settings.ini"), programDir).skin;
}

StartFiles ApplyCommandLine(const QStringList& arguments, const QString& programDir,
                            const QString& storedList, const QString& storedSkin) {
    StartFiles files{storedList, storedSkin, {}};
    bool listTaken = false, skinTaken = false;
    for (const QString& arg : arguments) {
        const QString lower = arg.toLower();
        if (!listTaken && lower.endsWith(".tvr")) {
            try {
                // The flag is set only after this returns. A list that throws goes to later, and
                // the next ".tvr" argument gets its turn.
                files.listPath = TakeListInto(arg, programDir + "data/");
                listTaken = true;
                continue;
            } catch (const AppError&) {
                // Opened again later, where the reason is told.
            }
        } else if (!skinTaken && IsSkinPackageName(arg) && QFileInfo(arg).isFile()) {
            files.skinPath = CopyInto(arg, programDir + "skins/");
            skinTaken = true;
            continue;
        }
        // With "a.tvr b.tvr c.mp4", a.tvr becomes the list if it can be taken, and b.tvr and c.mp4
        // land here in that order.
        files.later << arg;
    }
    return files;
}
