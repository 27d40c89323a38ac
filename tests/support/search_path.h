#pragma once

#include <QFile>
#include <QTemporaryDir>

// PATH set to one folder for as long as it lives, holding a stand-in yt-dlp or not.
class SearchPath {
public:
    explicit SearchPath(bool withYtDlp) : previous_(qgetenv("PATH")) {
        if (withYtDlp) {
            QFile tool(folder_.filePath("yt-dlp"));
            tool.open(QIODevice::WriteOnly);
            tool.write("#!/bin/sh\nexit 1\n");
            tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(folder_.path()));
    }
    ~SearchPath() { qputenv("PATH", previous_); }

private:
    QTemporaryDir folder_;
    QByteArray previous_;
};
