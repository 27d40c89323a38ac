#pragma once

#include <QString>

// The offline demo: a few short clips built into the program and a list of them,
// so a first start has something to play without a network.

// Writes the clips into programDir + "demo/" and the list into
// programDir + "data/demo.tvr", each only when missing: a file already there is
// the user's and stays. The list's addresses are the clips' absolute paths.
// Returns whether the list and all its clips are in place afterwards.
bool WriteDemo(const QString& programDir);

// The list a start opens: the demo list on a true first start (no settings file
// yet and the list to open does not exist, while the demo list does), else the
// list the settings and the command line chose.
QString FirstStartList(bool settingsExisted, const QString& startList, const QString& demoList);
