// The real program running natively on Wayland, under a headless Weston, driven
// through its media controls on the private desktop bus.
#include "desktop/private_bus.h"
#include "player/test_clips.h"
#include "support/running_program.h"
#include "support/temp_home.h"

#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kName = "org.mpris.MediaPlayer2.tvrplayer";
const QString kPath = "/org/mpris/MediaPlayer2";
// The root interface carries Fullscreen and Quit, the player interface OpenUri, PlaybackStatus and
// Position.
const QString kRoot = "org.mpris.MediaPlayer2";
const QString kPlayer = "org.mpris.MediaPlayer2.Player";

// A Weston compositor with no screen, on a socket in a runtime folder of its own.
class HeadlessWeston {
public:
    // Goes both to Weston and into the program's WAYLAND_DISPLAY. Being a bare name, it is looked
    // up inside XDG_RUNTIME_DIR, so both sides need the same runtime folder.
    static constexpr const char* kSocket = "tvrplayer-test";

    // A failure is only noted in problem_, which the test turns into a skip, so a machine without
    // a usable Weston does not fail the run.
    HeadlessWeston() {
        const QString weston = QStandardPaths::findExecutable("weston");
        if (weston.isEmpty()) {
            problem_ = "weston is not installed (package weston)";
            return;
        }
        // A runtime folder has to belong to its owner alone, with mode 0700.
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        // Keeps the displays of the session that runs the tests away from Weston.
        env.remove("WAYLAND_DISPLAY");
        env.remove("DISPLAY");
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // Pixman draws in software, so no graphics card is needed; an idle time of 0 turns the
        // idle timeout off, and --no-config keeps a user's own weston.ini out.
        process_.start(weston, {"--backend=headless-backend.so", "--use-pixman", "--width=1280", "--height=1024",
                                QStringLiteral("--socket=%1").arg(kSocket), "--idle-time=0", "--no-config"});
        // The wait ends at the socket or at the death of the process, so a Weston that refuses its
        // options is noticed at once and not after 10 seconds. Because both end it, the state is
        // asked again afterwards.
        if (!process_.waitForStarted(10000) ||
            !WaitFor([&] { return QFileInfo::exists(SocketPath()) || process_.state() != QProcess::Running; },
                     10000) ||
            process_.state() != QProcess::Running)
            problem_ = "weston could not start here: " + QString::fromUtf8(process_.readAll()).right(600);
    }
    // Weston is asked to end, killed after 5 seconds if need be, and waited for, all before the
    // members go and the runtime folder is removed. With a process that never started these calls
    // do nothing.
    ~HeadlessWeston() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }

    QString Problem() const { return problem_; }
    QString RuntimeDir() const { return runtime_.path(); }
    QString SocketPath() const { return runtime_.path() + '/' + kSocket; }

private:
    QTemporaryDir runtime_;
    QProcess process_;
    QString problem_;
};

TEST(Wayland, ThePlayerRunsNativelyPlaysGoesFullScreenAndBackAndEndsCleanly) {
    REQUIRE_PRIVATE_BUS();
    HeadlessWeston weston;
    if (!weston.Problem().isEmpty()) GTEST_SKIP() << weston.Problem().toStdString();

    TempHome home;
    BusClient client;
    // Declared after the compositor, the folder and the bus client, so it is destroyed before
    // them. The empty DISPLAY leaves it no X server to use instead.
    RunningProgram program(TVRPLAYER_EXE, {},
                       {{"TVRPLAYER_HOME", home.Dir()},
                        {"QT_QPA_PLATFORM", "wayland"},
                        {"WAYLAND_DISPLAY", HeadlessWeston::kSocket},
                        {"XDG_RUNTIME_DIR", weston.RuntimeDir()},
                        {"DISPLAY", ""},
                        // Every message of Qt's own is marked, so that a warning cannot hide.
                        {"QT_MESSAGE_PATTERN", "qt-message %{type}: %{message}"}});
    ASSERT_TRUE(program.Started());
    auto property = [&](const QString& interface, const QString& name) {
        return client.Property(kName, interface, name);
    };
    // Calls to the name have no receiver until the program has registered it.
    ASSERT_TRUE(program.WaitUntil([&] { return client.Bus().interface()->isServiceRegistered(kName).value(); },
                                  20000))
        << program.Errors().toStdString();

    // The demo clip, as the desktop would hand it over.
    const QString clip = home.File("demo/test-card.flv");
    ASSERT_TRUE(QFileInfo::exists(clip));
    client.Call(kName, kPath, kPlayer, "OpenUri", {"file://" + clip});
    EXPECT_TRUE(program.WaitUntil([&] { return property(kPlayer, "PlaybackStatus") == "Playing"; }, 15000))
        << program.Errors().toStdString();
    // Position counts microseconds, so this asks for more than half a second played; the status
    // alone would not show that playback moves.
    EXPECT_TRUE(program.WaitUntil([&] { return property(kPlayer, "Position").toLongLong() > 500'000; }, 10000));

    for (bool fullscreen : {true, false}) {
        // Set takes its value as a D-Bus variant; a bare bool would give the call the wrong
        // signature.
        client.Call(kName, kPath, "org.freedesktop.DBus.Properties", "Set",
                    {kRoot, "Fullscreen", QVariant::fromValue(QDBusVariant(fullscreen))});
        EXPECT_TRUE(program.WaitUntil([&] { return property(kRoot, "Fullscreen").toBool() == fullscreen; }, 5000))
            << "full screen " << fullscreen;
        // Half a second in each state, so that messages that come late are still caught by the
        // check at the end.
        WaitFor([] { return false; }, 500);
    }

    client.Call(kName, kPath, kRoot, "Quit");
    // Asked once more, because what counts is that the program ended, not how the wait did.
    EXPECT_TRUE(program.WaitUntil([&] { return !program.Running(); }, 10000) || !program.Running());
    EXPECT_TRUE(program.End());
    const QString errors = program.Errors();
    // The pattern set above turns a warning into "qt-message warning: ...", so other text on
    // stderr, and Qt's debug and info messages, do not fail the test.
    EXPECT_FALSE(errors.contains(QRegularExpression("qt-message (warning|critical|fatal)"))) << errors.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.File("settings.ini")));
}

}  // namespace
