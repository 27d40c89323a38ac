// Runs the real program in a fresh program folder and checks what it leaves behind.
#include "support/temp_home.h"

#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Starts the program, waits until it is up and running, then ends it.
// The update check goes to a loopback port that takes the connection and never
// answers: start-up must not wait for it, and the end must not either.
void RunAndEnd(const TempHome& home, const QStringList& args, int signal) {
    QTcpServer silentServer;
    ASSERT_TRUE(silentServer.listen(QHostAddress::LocalHost, 0));
    home.Write("services.ini", QStringLiteral("[services]\nversionFileUrl=http://127.0.0.1:%1/version.txt\n")
                                   .arg(silentServer.serverPort())
                                   .toUtf8());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TVRPLAYER_HOME", home.Dir());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(TVRPLAYER_EXE, args);
    ASSERT_TRUE(program.waitForStarted(10000));
    // Up once start-up has made its folders; give the loop a moment after that.
    for (int i = 0; i < 100 && !QFileInfo::exists(home.File("skins")); ++i) QThread::msleep(50);
    QThread::msleep(700);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(silentServer.waitForNewConnection(5000));  // the check is out, unanswered
    ::kill(pid_t(program.processId()), signal);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(ProgramRun, EndedBySignalWritesTheSettingsInOrder) {
    for (int signal : {SIGTERM, SIGINT}) {
        TempHome home;
        RunAndEnd(home, {}, signal);
        EXPECT_EQ(home.Read("settings.ini"),
                  "[main]\nleft=434\ntop=234\nlist=" + home.File("data/data.tvr").toUtf8() +
                      "\ndisplay=1\nnext=1\nlogo=1\nskin=" + home.File("skins/metal.tsz").toUtf8() + "\n")
            << "signal " << signal;
    }
}

TEST(ProgramRun, AListOnTheCommandLineIsCopiedAndRemembered) {
    TempHome outside, home;
    outside.Write("My.TVR", "[main]\nname0=Mine\n");
    RunAndEnd(home, {outside.File("My.TVR")}, SIGTERM);
    EXPECT_EQ(home.Read("data/My.TVR"), "[main]\nname0=Mine\n");
    EXPECT_TRUE(home.Read("settings.ini").contains("list=" + home.File("data/My.TVR").toUtf8() + "\n"));
}

}  // namespace
