#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// A file built into the program, written out by start-up when it is missing.
struct BuiltInFile {
    QString name;
    QString resource;
    // The bytes, in place in the program. Asked for only when the file is
    // written out: reading them brings their pages in, and files already
    // written out would then cost memory for nothing.
    QByteArray Bytes() const;
};

// The built-in skin packages ("default.tsz", "metal.tsz"); none in a build
// made without them.
std::vector<BuiltInFile> BuiltInSkins();
// The demo clips and their list "demo.tvr"; none in a build made without them.
std::vector<BuiltInFile> BuiltInDemoFiles();
