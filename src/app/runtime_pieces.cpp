#include "app/runtime_pieces.h"

#include "platform/write_if_changed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Writes a file unless it already holds exactly these bytes, making its folder.
Written WriteFileIfChanged(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WriteIfChanged(path, bytes);
}

QByteArray Resource(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void StartDetached(const QString& program, const QStringList& args) {
    const QString found = QStandardPaths::findExecutable(program);
    if (!found.isEmpty()) QProcess::startDetached(found, args);
}

const char* kMimePackage = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-tavrimo">
    <comment>TVRPlayer list</comment>
    <icon name="application-x-tavrimo"/>
    <glob pattern="*.tvr"/>
  </mime-type>
  <mime-type type="application/x-tavrimoskin">
    <comment>TVRPlayer skin</comment>
    <icon name="application-x-tavrimoskin"/>
    <glob pattern="*.tsz"/>
  </mime-type>
</mime-info>
)";

}  // namespace

void WriteBuiltInSkins(const QString& skinsFolder) {
    QDir().mkpath(skinsFolder);
    for (const char* name : {"default.tsz", "metal.tsz"}) {
        const QString target = skinsFolder + name;
        if (QFileInfo::exists(target)) continue;
        const QByteArray bytes = Resource(QStringLiteral(":/skins/%1").arg(name));
        if (bytes.isEmpty()) continue;
        QSaveFile out(target);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(bytes);
            out.commit();
        }
    }
}

QString DataHome() {
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    return data.isEmpty() ? QDir::homePath() + "/.local/share" : data;
}

QString DesktopExecQuote(const QString& path) {
    QString quoted;
    for (QChar c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return '"' + quoted + '"';
}

bool RegisterFileTypes(const QString& executablePath, const QString& dataHome) {
    const QByteArray desktop = "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=TVRPlayer\n"
                               "Comment=Skinnable player for web video and video files\n"
                               "Exec=" + DesktopExecQuote(executablePath).toUtf8() + " %f\n"
                               "Icon=application-x-tavrimoskin\n"
                               "Terminal=false\n"
                               "Categories=AudioVideo;Video;Player;\n"
                               "MimeType=application/x-tavrimo;application/x-tavrimoskin;\n";
    const Written entry = WriteFileIfChanged(dataHome + "/applications/tvrplayer.desktop", desktop);
    const Written mime = WriteFileIfChanged(dataHome + "/mime/packages/tvrplayer.xml", kMimePackage);
    bool ok = entry != Written::Failed && mime != Written::Failed;
    const QString icons = dataHome + "/icons/hicolor/256x256/mimetypes/";
    for (const auto& [resource, icon] : {std::pair{":/icons/list.png", "application-x-tavrimo.png"},
                                         std::pair{":/icons/skin.png", "application-x-tavrimoskin.png"}}) {
        const QByteArray bytes = Resource(resource);
        if (!bytes.isEmpty()) ok = WriteFileIfChanged(icons + icon, bytes) != Written::Failed && ok;
    }
    if (mime == Written::Changed) StartDetached("update-mime-database", {dataHome + "/mime"});
    if (entry == Written::Changed) StartDetached("update-desktop-database", {dataHome + "/applications"});
    return ok;
}
