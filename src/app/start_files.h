#pragma once

#include <QString>
#include <QStringList>

// The files the program starts with, after the command line had its say.
struct StartFiles {
    QString listPath;
    QString skinPath;
    // What opens once the window is up: videos, playlists, further lists and
    // packages, and whatever could not be taken here (it is told then).
    QStringList later;
};

// The first ".tvr" and the first ".tsz" argument (extension in any case) are what
// the window starts with. A list is taken into "data" (a different list of the
// same name there stays, the new one gets a free name); a package is copied into
// "skins" under its own name, never over one already there. The copies are what
// open. Every other argument is left for later.
StartFiles ApplyCommandLine(const QStringList& arguments, const QString& programDir,
                            const QString& storedList, const QString& storedSkin);

// Whether an argument names a skin package (".tsz", in any case).
bool IsSkinPackageName(const QString& argument);

// The skin package a start with these arguments loads, unless reading it fails:
// the one the settings in `programDir` name, as the window reads them. Empty
// when an argument names a package: the window copies that one into "skins"
// first and starts with the copy.
QString PlannedStartSkin(const QStringList& arguments, const QString& programDir);

// Copies a file into `folder` (ending with '/') under its own name unless a file
// of that name is there already, which is then used; the path in the folder.
QString CopyInto(const QString& source, const QString& folder);
