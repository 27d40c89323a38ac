// One window: the real program on the private bus, started a second time.
#include "desktop/private_bus.h"
#include "desktop/single_window.h"
#include "support/process_events_until.h"
#include "support/temp_home.h"

#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <csignal>
#include <memory>

namespace {

// Copies started with the same home contend for one bus name, since SingleWindowBusName is made
// from that folder. The return comes once the process runs, which may be before it has taken the
// name; SetUp waits for that separately.
std::unique_ptr<QProcess> Start(const TempHome& home, const QStringList& args) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TVRPLAYER_HOME", home.Dir());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process->setProcessEnvironment(env);
    process->start(TVRPLAYER_EXE, args);
    process->waitForStarted();
    return process;
}

// Ends a program as the desktop would; true when it ended in order.
bool End(QProcess& process) {
    // An ended process has the id 0, and kill(0, ...) would signal the test's own process group.
    if (process.state() == QProcess::NotRunning) return process.exitCode() == 0;
    ::kill(pid_t(process.processId()), SIGTERM);
    // A program that merely dies of SIGTERM counts as a crash exit, so true means it caught the
    // signal and returned 0.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Whether a copy says on stderr, within a while, that the settings are not its to write.
testing::AssertionResult SaysItKeepsTheSettings(QProcess& process) {
    QByteArray errors;
    ProcessEventsUntil([&] {
        // Each read drains the pipe and may bring only part of the message, so the pieces are
        // gathered before the search.
        errors += process.readAllStandardError();
        return errors.contains("keeps the settings");
    }, 15000);
    if (errors.contains("keeps the settings")) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "stderr: " << errors.toStdString();
}

class SingleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PRIVATE_BUS();
        home.Write("elsewhere/other.tvr", "[main]\nname0=Other\n");
        first = Start(home, {});
        // Only the registered name makes this copy surely the first; a second one started sooner
        // could take the name itself.
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return client.Bus().interface()->isServiceRegistered(SingleWindowBusName(home.Dir())).value(); },
            15000))
            << first->readAllStandardError().toStdString();
    }
    void TearDown() override {
        // Null when SetUp stopped before the start, or when a test has ended the first copy
        // itself.
        if (first) {
            EXPECT_TRUE(End(*first));
        }
    }

    TempHome home;
    BusClient client;
    // Declared last and so destroyed first, while the folder it works in still exists.
    std::unique_ptr<QProcess> first;
};

TEST_F(SingleWindowTest, ASecondStartHandsItsFilesToTheRunningWindowAndEnds) {
    QElapsedTimer clock;
    clock.start();
    // The list lies outside the data folder, so finding the address in data/other.tvr shows that
    // the running window copied the list and then added to the copy.
    auto second = Start(home, {home.File("elsewhere/other.tvr"), "http://127.0.0.1:9/v.mp4"});
    ASSERT_TRUE(second->waitForFinished(5000));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(second->exitCode(), 0);
    // The running window opened the list and keeps the address in it.
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return home.Read("data/other.tvr").contains("url=http://127.0.0.1:9/v.mp4"); }, 10000))
        << home.Read("data/other.tvr").toStdString();
}

TEST_F(SingleWindowTest, ASecondCopyOnRequestLeavesTheSettingsToTheFirst) {
    auto second = Start(home, {"--new-window"});
    EXPECT_TRUE(SaysItKeepsTheSettings(*second));
    EXPECT_EQ(second->state(), QProcess::Running);
    EXPECT_TRUE(End(*second));
    // The first copy is still running and has not written its settings yet, so a file here could
    // only come from the second.
    EXPECT_FALSE(QFileInfo::exists(home.File("settings.ini")));
    EXPECT_TRUE(End(*first));
    first.reset();
    EXPECT_TRUE(QFileInfo::exists(home.File("settings.ini")));
}

// A stopped process keeps its connection and its bus name but answers nothing, so the second copy
// finds an owner and must give up on it by itself.
TEST_F(SingleWindowTest, AFirstCopyThatDoesNotAnswerIsNotWaitedForLong) {
    ::kill(pid_t(first->processId()), SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    auto second = Start(home, {});
    EXPECT_TRUE(SaysItKeepsTheSettings(*second));
    // The lower bound shows that the second copy did give the first time to answer.
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_EQ(second->state(), QProcess::Running);
    // A failure here must not keep SIGCONT from being sent: a stopped process does not act on
    // SIGTERM, and TearDown would wait its 10 seconds in vain.
    EXPECT_TRUE(End(*second));
    ::kill(pid_t(first->processId()), SIGCONT);
}

}  // namespace
