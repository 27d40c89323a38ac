// Runs the real program in a fresh program folder and checks what it leaves behind.
#include "support/temp_home.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Starts the program, waits until it is up and running (`upWhen` exists in its
// folder), then ends it. The update check goes to a loopback port that takes the
// connection and never answers: start-up must not wait for it, and the end must
// not either. A start-up held at a message box never gets as far as the check.
void RunAndEnd(const TempHome& home, const QStringList& args, int signal, const QString& upWhen = "skins",
               bool reachesUpdateCheck = true) {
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
    for (int i = 0; i < 100 && !QFileInfo::exists(home.File(upWhen)); ++i) QThread::msleep(50);
    QThread::msleep(700);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    if (reachesUpdateCheck) {
        EXPECT_TRUE(silentServer.waitForNewConnection(5000));  // the check is out, unanswered
    }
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
                      "\ndisplay=1\nnext=1\nlogo=1\nskin=" + home.File("skins/metal.tsz").toUtf8() +
                      "\nvolume=100\nmute=0\nkeepaspect=1\nrepeat=off\nshuffle=0\nspeed=1\nsubtitles=auto\n"
                  "autoCaptions=0\nquality=1080\nontop=0\n")
            << "signal " << signal;
    }
}

TEST(ProgramRun, ASignalWhileAStartUpMessageIsOpenEndsTheProgramInOrder) {
    // A stored skin that cannot be used: start-up stops at a message box.
    for (int signal : {SIGTERM, SIGINT}) {
        TempHome home;
        home.Write("skins/broken.tsz", "not a package");
        home.Write("settings.ini", "[main]\nskin=" + home.File("skins/broken.tsz").toUtf8() + "\n");
        // The built-in skins are written just before the stored one is tried.
        RunAndEnd(home, {}, signal, "skins/metal.tsz", false);
        EXPECT_TRUE(home.Read("settings.ini").contains("\nskin=" + home.File("skins/metal.tsz").toUtf8() + "\n"))
            << "signal " << signal << ": " << home.Read("settings.ini").toStdString();
    }
}

TEST(ProgramRun, AListOnTheCommandLineIsCopiedAndRemembered) {
    TempHome outside, home;
    outside.Write("My.TVR", "[main]\nname0=Mine\n");
    RunAndEnd(home, {outside.File("My.TVR")}, SIGTERM);
    EXPECT_EQ(home.Read("data/My.TVR"), "[main]\nname0=Mine\n");
    EXPECT_TRUE(home.Read("settings.ini").contains("list=" + home.File("data/My.TVR").toUtf8() + "\n"));
}

TEST(ProgramRun, IdleWithoutTheVideoEngineAndTheFileTypesRegisteredAfterTheFirstPaint) {
    TempHome home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TVRPLAYER_HOME", home.Dir());
    env.insert("XDG_DATA_HOME", home.File("share"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(TVRPLAYER_EXE, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The registration comes once the window has been painted.
    const QString desktopEntry = home.File("share/applications/tvrplayer.desktop");
    for (int i = 0; i < 200 && !QFileInfo::exists(desktopEntry); ++i) QThread::msleep(50);
    EXPECT_TRUE(QFileInfo::exists(desktopEntry)) << program.readAllStandardError().toStdString();

    // Idle, nothing played: libmpv is not in the process.
    QThread::msleep(500);
    QFile maps(QString("/proc/%1/maps").arg(program.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libQt6Widgets"));  // the listing is the program's
    EXPECT_FALSE(mapped.contains("libmpv"));
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
}

}  // namespace
