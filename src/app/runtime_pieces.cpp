/*
 * Puts files in place for the program and the desktop: absent skin packages in the skins folder,
 * and a desktop entry, a MIME package and icons under the data folder. Registration compares
 * before it writes, and that result decides both the success reported and whether a desktop cache
 * tool is started.
 */
#include "app/runtime_pieces.h"

#include "app/builtin_files.h"
#include "platform/write_if_changed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Writes a file unless it already holds exactly these bytes, making its folder.
Written WriteFileIfChanged(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WriteIfChanged(path, bytes);
}

QByteArray Resource(const QString& name) {
    QFile f(name);
    // An unreadable resource comes back as empty bytes, which RegisterFileTypes tests for.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void StartDetached(const QString& program, const QStringList& args) {
    const QString found = QStandardPaths::findExecutable(program);
    // A tool that is not installed is passed over silently, and one that is found is not waited
    // for.
    if (!found.isEmpty()) QProcess::startDetached(found, args);
}

}  // namespace

void WriteBuiltInSkins(const QString& skinsFolder) {
    QDir().mkpath(skinsFolder);
    for (const BuiltInFile& skin : BuiltInSkins()) {
        // The name is appended as it is, so the folder must end with a slash.
        const QString target = skinsFolder + skin.name;
        if (!QFileInfo::exists(target)) WriteIfChanged(target, skin.Bytes());
    }
}

QString DesktopExecQuote(const QString& path) {
    QString quoted;
    for (QChar c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A percent sign starts a field code in an Exec line, so it is doubled: /opt/50% off/app
        // becomes "/opt/50%% off/app", quotes included.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return '"' + quoted + '"';
}

bool RegisterFileTypes(const QString& executablePath, const QString& dataHome) {
    // The packaged desktop entry, started through this very executable.
    QByteArray desktop = Resource(":/packaging/tvrplayer.desktop");
    const QByteArray mimePackage = Resource(":/packaging/tvrplayer.xml");
    if (desktop.isEmpty() || mimePackage.isEmpty()) return false;
    // The leading newline keeps the match to a line that starts with Exec=, and the arguments
    // after the program name stay.
    desktop.replace("\nExec=TVRPlayer ", "\nExec=" + DesktopExecQuote(executablePath).toUtf8() + ' ');
    const Written entry = WriteFileIfChanged(dataHome + "/applications/tvrplayer.desktop", desktop);
    const Written mime = WriteFileIfChanged(dataHome + "/mime/packages/tvrplayer.xml", mimePackage);
    bool ok = entry != Written::Failed && mime != Written::Failed;
    const QString icons = dataHome + "/icons/hicolor/";
    for (const auto& [resource, icon] :
         {std::pair{":/icons/list.png", "256x256/mimetypes/application-x-tavrimo.png"},
          std::pair{":/icons/skin.png", "256x256/mimetypes/application-x-tavrimoskin.png"},
          std::pair{":/packaging/tvrplayer.svg", "scalable/apps/tvrplayer.svg"}}) {
        const QByteArray bytes = Resource(resource);
        // The write stands before `&& ok`, so an earlier failure does not skip the remaining
        // icons.
        if (!bytes.isEmpty()) ok = WriteFileIfChanged(icons + icon, bytes) != Written::Failed && ok;
    }
    // Only a real change refreshes a cache; an unchanged or failed write starts nothing.
    if (mime == Written::Changed) StartDetached("update-mime-database", {dataHome + "/mime"});
    if (entry == Written::Changed) StartDetached("update-desktop-database", {dataHome + "/applications"});
    return ok;
}
