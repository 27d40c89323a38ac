#include "sources/yt_dlp_process.h"

#include "platform/signal_awaiter.h"

#include <QProcess>
#include <QTimer>

QCoro::Task<ProcessEnd> RunProcess(QString program, QStringList arguments, CancelToken token, int timeoutMs) {
    // Lives in this frame, which ends only once the process has: a running
    // process is never left behind, nor waited for in its destructor.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    ProcessEnd end;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &process, [&process, &end] {
        end.timedOut = true;
        process.kill();
    });
    token->SetAbort([&process] { process.kill(); });
    process.start();
    timer.start(timeoutMs);
    // Until the process has ended, killed or not (or failed to start). Queued:
    // the process is deleted when this frame ends, never inside its own signal.
    while (process.state() != QProcess::NotRunning) {
        Emitted changed(&process, &QProcess::stateChanged, Resume::Queued);
        co_await changed;
    }
    token->SetAbort({});
    timer.stop();
    end.notStarted = process.error() == QProcess::FailedToStart;
    end.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    end.out = process.readAllStandardOutput();
    end.err = process.readAllStandardError();
    co_return end;
}

