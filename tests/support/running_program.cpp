/*
 * Starts a child process, waits on it while this side's events keep flowing, and stops it by
 * signal, with a kill in the destructor if it still runs. Errors() gathers its stderr over
 * repeated calls.
 */
#include "support/running_program.h"

#include <QCoreApplication>
#include <QElapsedTimer>

RunningProgram::RunningProgram(const QString& executable, const QStringList& args, const QMap<QString, QString>& env) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = env.begin(); it != env.end(); ++it) {
        if (it.value().isEmpty()) environment.remove(it.key());
        else environment.insert(it.key(), it.value());
    }
    process_.setProcessEnvironment(environment);
    process_.start(executable, args);
    started_ = process_.waitForStarted(10000);
}

RunningProgram::~RunningProgram() {
    if (Running()) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool RunningProgram::WaitUntil(const std::function<bool()>& ready, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (!Running() || clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Sleeps up to 20 ms on the child, so the loop does not spin and its exit is noticed.
        process_.waitForFinished(20);
    }
    return true;
}

bool RunningProgram::End(int signal) {
    if (Running()) {
        ::kill(pid_t(process_.processId()), signal);
        if (!process_.waitForFinished(15000)) return false;
    }
    // A child that dies of the signal counts as a crash, so it must handle the signal and exit
    // with 0.
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

QString RunningProgram::Errors() {
    errors_ += QString::fromUtf8(process_.readAllStandardError());
    return errors_;
}
