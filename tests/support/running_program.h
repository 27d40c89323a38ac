#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>
#include <functional>

// The real program, started as a user would start it, and ended by a signal.
class RunningProgram {
public:
    // `env` is laid over this process's environment; an empty value removes
    // the variable.
    RunningProgram(const QString& executable, const QStringList& args, const QMap<QString, QString>& env);
    ~RunningProgram();

    bool Started() const { return started_; }
    bool Running() const { return process_.state() == QProcess::Running; }
    // Waits, keeping this side's event loop running, until `ready` holds; false
    // when the program ended or the time ran out first.
    bool WaitUntil(const std::function<bool()>& ready, int ms);
    // Ends the program with `signal` unless it ended already; true when it
    // then ended normally with exit code 0.
    bool End(int signal = SIGTERM);
    // Everything the program wrote to stderr so far.
    QString Errors();

private:
    QProcess process_;
    QString errors_;
    bool started_ = false;
};
