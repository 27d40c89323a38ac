#pragma once

#include <QString>

// The offline demo: a few short clips built into the program and a list of them,
// so a first start has something to play without a network.

// Writes the clips into programDir + "demo/" and the list into
// programDir + "data/demo.tvr", each only when missing: a file already there is
// the user's and stays. The list's addresses are the clips' absolute paths.
// Returns whether the list and all its clips are in place afterwards.
bool WriteDemo(const QString& programDir);
