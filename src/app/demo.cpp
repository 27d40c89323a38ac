#include "app/demo.h"

#include "app/builtin_files.h"
#include "platform/write_if_changed.h"
#include "playlist/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kListName = QStringLiteral("demo.tvr");
// Where the list template names the folder the clips were written to.
const QByteArray kFolderMark = "{demo}";

// `bytes()` is asked only when the file is not there yet.
template <typename Bytes>
bool WriteNew(const QString& path, const Bytes& bytes) {
    if (QFileInfo::exists(path)) return true;
    const QByteArray written = bytes();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WriteIfChanged(path, written) != Written::Failed;
}

}  // namespace

bool WriteDemo(const QString& programDir) {
    const std::vector<BuiltInFile> files = BuiltInDemoFiles();
    const auto list = std::find_if(files.begin(), files.end(), [](const BuiltInFile& f) { return f.name == kListName; });
    if (list == files.end()) return false;  // built without the demo

    const QString clipFolder = QDir(programDir + "demo").absolutePath() + '/';
    bool clipsInPlace = true;
    for (const BuiltInFile& clip : files)
        if (clip.name != kListName)
            clipsInPlace = WriteNew(clipFolder + clip.name, [&clip] { return clip.Bytes(); }) && clipsInPlace;
    // A list whose clips are missing would only show failures.
    if (!clipsInPlace) return false;
    return WriteNew(programDir + "data/" + kListName, [&] {
        QByteArray text = list->Bytes();
        return text.replace(kFolderMark, SanitizeIniText(clipFolder));
    });
}
