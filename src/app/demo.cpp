#include "app/demo.h"

#include "playlist/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kResources = QStringLiteral(":/demo/");
const QString kListName = QStringLiteral("demo.tvr");
// Where the list template names the folder the clips were written to.
const QByteArray kFolderMark = "{demo}";

bool WriteNew(const QString& path, const QByteArray& bytes) {
    if (QFileInfo::exists(path)) return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

}  // namespace

bool WriteDemo(const QString& programDir) {
    QFile list(kResources + kListName);
    if (!list.open(QIODevice::ReadOnly)) return false;  // built without the demo

    const QString clipFolder = QDir(programDir + "demo").absolutePath() + '/';
    bool clipsInPlace = true;
    for (const QString& name : QDir(kResources).entryList(QDir::Files, QDir::Name)) {
        if (name == kListName) continue;
        const QString target = clipFolder + name;
        if (QFileInfo::exists(target)) continue;
        QFile clip(kResources + name);
        clipsInPlace = clip.open(QIODevice::ReadOnly) && WriteNew(target, clip.readAll()) && clipsInPlace;
    }
    // A list whose clips are missing would only show failures.
    if (!clipsInPlace) return false;
    QByteArray text = list.readAll();
    text.replace(kFolderMark, SanitizeIniText(clipFolder));
    return WriteNew(programDir + "data/" + kListName, text);
}
