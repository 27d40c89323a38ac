#pragma once

#include "sources/followed_sources.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// "--follow ADDRESS" and "--refresh-followed": commands that need no window.

// What a command came to: its exit code and the text for standard output (one
// line per source) and standard error (one sentence per failure).
struct FollowingOutcome {
    int exitCode = 0;
    QString standardOutput;
    QString standardError;
};

// The command among the program's arguments ("--follow" with its address, or
// "--refresh-followed"); empty when they hold none.
QStringList FollowingCommand(const QStringList& arguments);

// Carries the command out with `sources` (the window's, or the command line's own).
QCoro::Task<FollowingOutcome> RunFollowingCommand(FollowedSources& sources, QStringList command);

// For main(), before any window: when the arguments hold a command, hands it to
// the window that runs in this program folder over the bus, or else carries it
// out here without a display, prints its lines and gives the exit code. Empty
// when there is no such command.
std::optional<int> RunFollowingCommandLine(int argc, char** argv);
