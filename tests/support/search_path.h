#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// PATH set to one folder for as long as it lives, holding a stand-in yt-dlp or not.
class SearchPath {
public:
    // A stand-in that fails at once, or none.
    explicit SearchPath(bool withYtDlp) : SearchPath(withYtDlp ? QByteArray("exit 1\n") : QByteArray()) {}
    // A stand-in yt-dlp running `script` (sh); it finds the system's tools.
    explicit SearchPath(const char* script) : SearchPath(QByteArray(script)) {}
    explicit SearchPath(const QByteArray& script) : previous_(qgetenv("PATH")) {
        if (!script.isEmpty()) {
            QFile tool(folder_.filePath("yt-dlp"));
            tool.open(QIODevice::WriteOnly);
            tool.write("#!/bin/sh\nPATH=/usr/bin:/bin\n" + script);
            tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(folder_.path()));
    }
    ~SearchPath() { qputenv("PATH", previous_); }
    SearchPath(const SearchPath&) = delete;
    SearchPath& operator=(const SearchPath&) = delete;

    // A file in the folder (what a stand-in wrote).
    QString File(const QString& name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    QByteArray previous_;
};
