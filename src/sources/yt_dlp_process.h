#pragma once

#include "platform/request_slot.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// How a process run ended.
struct ProcessEnd {
    bool timedOut = false;
    bool notStarted = false;
    int status = 0;  // the exit status; -1 when it crashed or was killed
    QByteArray out;
    QByteArray err;
};

// Runs `program` with `arguments` (never through a shell) to its end, or its
// kill (the time-out, the token), without blocking: the coroutine goes on from
// the event loop once the process has ended. Called off, it still returns;
// the caller looks at its token.
QCoro::Task<ProcessEnd> RunProcess(QString program, QStringList arguments, CancelToken token, int timeoutMs);
