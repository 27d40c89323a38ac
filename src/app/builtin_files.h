#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// A file built into the program, written out by start-up when it is missing.
// The bytes point into the program itself; nothing is copied until written.
struct BuiltInFile {
    QString name;
    QByteArray bytes;
};

// The built-in skin packages ("default.tsz", "metal.tsz"); none in a build
// made without them.
std::vector<BuiltInFile> BuiltInSkins();
// The demo clips and their list "demo.tvr"; none in a build made without them.
std::vector<BuiltInFile> BuiltInDemoFiles();
