// Following as a user meets it: "--follow" and "--refresh-followed" without a
// display, the same commands handed to a running window over the bus, and the
// desktop's note when that window's refresh finds something.
#include "desktop/mpris.h"
#include "desktop/notifications.h"
#include "desktop/private_bus.h"
#include "desktop/single_window.h"
#include "fixture_server.h"
#include "support/process_events_until.h"
#include "support/temp_home.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <memory>

namespace {

// org.freedesktop.Notifications on a connection and thread of its own.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Qt delivers bus calls on the thread an object lives in, so the object moves to thread_
    // before it is registered, and Notify() is answered even while the test's own thread is busy.
    // The name is requested only once the object is registered, so whoever finds the service also
    // finds its path.
    FakeNotifications() {
        thread_.start();
        moveToThread(&thread_);
        QDBusConnection bus = QDBusConnection::connectToBus(PrivateBusAddress(), "fakeNotifications");
        registered_ = bus.registerObject("/org/freedesktop/Notifications", this, QDBusConnection::ExportAllSlots) &&
                      bus.registerService("org.freedesktop.Notifications");
    }
    // The name and path are given up first so that no new call arrives, then the thread is stopped
    // and waited for. A QThread destroyed while still running aborts the program.
    ~FakeNotifications() override {
        QDBusConnection bus("fakeNotifications");
        bus.unregisterService("org.freedesktop.Notifications");
        bus.unregisterObject("/org/freedesktop/Notifications");
        QDBusConnection::disconnectFromBus("fakeNotifications");
        thread_.quit();
        thread_.wait();
    }
    bool Registered() const { return registered_; }
    QStringList Shown() const {
        // Notify() appends on thread_ while the test polls from its own, so a copy is handed out
        // under the lock.
        QMutexLocker lock(&mutex_);
        return shown_;
    }
    // The user clicks the note with `id`.
    void Click(uint id) {
        QDBusMessage clicked = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                          "org.freedesktop.Notifications", "ActionInvoked");
        // "default" is the action key offered in the note, the first item in "[default,Show]".
        clicked << id << QStringLiteral("default");
        QDBusConnection("fakeNotifications").send(clicked);
    }

public slots:
    uint Notify(const QString& application, uint, const QString&, const QString& summary, const QString&,
                const QStringList& actions, const QVariantMap&, int) {
        QMutexLocker lock(&mutex_);
        // Actions alternate key and label, so one note reads "TVRPlayer: 1 new video in A Channel
        // [default,Show]".
        shown_ << application + ": " + summary + " [" + actions.join(',') + ']';
        // The id is the count after appending, so the first note is 1 and the second 2. Click(1)
        // relies on this.
        return uint(shown_.size());
    }

private:
    QThread thread_;
    bool registered_ = false;
    mutable QMutex mutex_;
    QStringList shown_;
};

// Entries run newest first: Atom(3) lists Clip 3, 2, 1. A higher count only adds entries in front
// and leaves the older ones identical, so going from Atom(2) to Atom(3) is exactly one new video.
QByteArray Atom(int entries) {
    QByteArray text = "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\"><title>A Channel</title>";
    for (int i = entries; i > 0; --i)
        text += "<entry><id>e" + QByteArray::number(i) + "</id><title>Clip " + QByteArray::number(i) +
                "</title><link href=\"http://v.test/" + QByteArray::number(i) + "\"/></entry>";
    return text + "</feed>";
}

struct Outcome {
    // Stays -1 when the program did not finish in time. RunCommand() sets -2 when it crashed.
    int exitCode = -1;
    QByteArray out, err;
};

// The program run as a command, with no display at all; the loopback server
// answers from this process meanwhile.
Outcome RunCommand(const TempHome& home, const QStringList& args) {
    QProcess program;
    // The inherited environment also carries the private bus address, which is how a command can
    // reach a window started by the same test.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TVRPLAYER_HOME", home.Dir());
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    program.setProcessEnvironment(env);
    program.start(TVRPLAYER_EXE, args);
    Outcome outcome;
    // Events are pumped here instead of blocking in waitForFinished(), because the program may be
    // waiting for a feed that this thread has to serve.
    if (!ProcessEventsUntil([&] { return program.state() == QProcess::NotRunning; }, 60000)) return outcome;
    outcome.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    outcome.out = program.readAllStandardOutput();
    outcome.err = program.readAllStandardError();
    return outcome;
}

TEST(Following, CommandsWorkWithoutADisplay) {
    TempHome home;
    FixtureServer server;
    QByteArray feed = Atom(2);
    // `feed` is captured by reference, so assigning it later changes what the server sends. The
    // 304 is given only while the feed is still Atom(2). Afterwards the full body goes out even
    // though the ETag stays "one".
    server.Route("/feed", [&](const FixtureServer::Request& request) {
        if (request.headers.value("if-none-match") == "\"one\"" && feed == Atom(2))
            return FixtureServer::Response{.status = 304, .extraHeaders = "ETag: \"one\"\r\n"};
        return FixtureServer::Response{.contentType = "application/atom+xml", .body = feed,
                                       .extraHeaders = "ETag: \"one\"\r\n"};
    });
    server.Route("/gone", FixtureServer::Response{.status = 410});

    Outcome followed = RunCommand(home, {"--follow", server.Url("/feed")});
    EXPECT_EQ(followed.exitCode, 0) << followed.err.toStdString();
    EXPECT_EQ(followed.out, "Following/A Channel: 2 new\n");
    const QByteArray list = home.Read("data/data.tvr");
    EXPECT_TRUE(list.contains("name=Clip 2\ntitelid=0\nurl=http://v.test/2\n")) << list.toStdString();
    // The bytes and the time of the list are both kept, so that the refresh below can be shown not
    // to have written the file at all, not even with equal content.
    const QDateTime written = QFileInfo(home.File("data/data.tvr")).lastModified();

    Outcome unchanged = RunCommand(home, {"--refresh-followed"});
    EXPECT_EQ(unchanged.exitCode, 0) << unchanged.err.toStdString();
    EXPECT_EQ(unchanged.out, "Following/A Channel: 0 new\n");
    // Each command is a new process, so the ETag must have been stored in the home by the first
    // one.
    EXPECT_EQ(server.Requests().back().headers.value("if-none-match"), "\"one\"");
    EXPECT_EQ(home.Read("data/data.tvr"), list);
    EXPECT_EQ(QFileInfo(home.File("data/data.tvr")).lastModified(), written);

    feed = Atom(3);
    // Following an address that answers 410 fails and must leave nothing behind: the refresh after
    // it prints one line, for A Channel alone.
    EXPECT_EQ(RunCommand(home, {"--follow", server.Url("/gone")}).exitCode, 1);
    Outcome refreshed = RunCommand(home, {"--refresh-followed"});
    EXPECT_EQ(refreshed.exitCode, 0) << refreshed.err.toStdString();
    EXPECT_EQ(refreshed.out, "Following/A Channel: 1 new\n");
    EXPECT_TRUE(home.Read("marks.ini").contains("new http://v.test/3\n"));

    // The route is replaced, so the channel followed earlier now fails. Standard output still
    // names it, and the reason is a single line on standard error.
    server.Route("/feed", FixtureServer::Response{.status = 500});
    Outcome failed = RunCommand(home, {"--refresh-followed"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, "Following/A Channel: failed\n");
    EXPECT_EQ(failed.err.count('\n'), 1) << failed.err.toStdString();
    EXPECT_TRUE(failed.err.startsWith("The server " + server.Authority().toUtf8() + " failed to answer"))
        << failed.err.toStdString();
}

TEST(Following, ARunningWindowCarriesTheCommandOutAndTellsTheDesktop) {
    REQUIRE_PRIVATE_BUS();
    FakeNotifications notifications;
    ASSERT_TRUE(notifications.Registered());
    TempHome home;
    FixtureServer server;
    QByteArray feed = Atom(1);
    server.Route("/feed", [&](const FixtureServer::Request&) {
        return FixtureServer::Response{.contentType = "application/atom+xml", .body = feed};
    });
    home.Write("services.ini", "[services]\nupdateCheck=0\n");
    // The channel is seeded with no clips, so the window's first refresh finds the one entry of
    // Atom(1) as new.
    home.Write("data/data.tvr", "[main]\nname0=Following\n[Title0]\nname=A Channel\nmainid=0\nfollow=" +
                                    server.Url("/feed").toUtf8() + "\n");
    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TVRPLAYER_HOME", home.Dir());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    window.setProcessEnvironment(env);
    window.start(TVRPLAYER_EXE, {});
    BusClient client;
    // Up, and its first refresh (after the first picture) has told the desktop.
    ASSERT_TRUE(ProcessEventsUntil([&] { return notifications.Shown().size() == 1; }, 20000))
        << window.readAllStandardError().toStdString();
    EXPECT_EQ(notifications.Shown().value(0), "TVRPlayer: 1 new video in A Channel [default,Show]");
    // The bus name is derived from the home directory, so a command run with the same home finds
    // this window.
    ASSERT_TRUE(client.Bus().interface()->isServiceRegistered(SingleWindowBusName(home.Dir())).value());

    // From one entry to three: the command reports 2 new, and the note uses the plural.
    feed = Atom(3);
    const Outcome handed = RunCommand(home, {"--refresh-followed"});
    EXPECT_EQ(handed.exitCode, 0) << handed.err.toStdString();
    EXPECT_EQ(handed.out, "Following/A Channel: 2 new\n");
    // The window did it: only a window tells the desktop.
    EXPECT_TRUE(ProcessEventsUntil([&] { return notifications.Shown().size() == 2; }, 5000));
    EXPECT_EQ(notifications.Shown().value(1), "TVRPlayer: 2 new videos in A Channel [default,Show]");

    ::kill(pid_t(window.processId()), SIGTERM);
    // The list is read only after the process has ended. SIGTERM has to lead to an ordinary exit
    // with code 0, with the new clips on disk.
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(window.exitCode(), 0);
    EXPECT_TRUE(home.Read("data/data.tvr").contains("name=Clip 3\ntitelid=0\nurl=http://v.test/3\n"));
}

TEST(Following, AClickOnTheNoteComesBackWithItsKey) {
    REQUIRE_PRIVATE_BUS();
    FakeNotifications notifications;
    ASSERT_TRUE(notifications.Registered());
    DesktopNotifier notifier(DesktopBusConnection());
    QStringList activated;
    QObject::connect(&notifier, &DesktopNotifier::activated, [&](const QString& key) { activated << key; });
    notifier.Notify("3 new videos in Talks", QString(), "http://f/talks");
    ASSERT_TRUE(ProcessEventsUntil([&] { return notifications.Shown().size() == 1; }));
    // Give the id's answer time to arrive before the click.
    ProcessEventsUntil([] { return false; }, 200);
    notifications.Click(1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !activated.isEmpty(); }, 5000));
    // What comes back is the key given to Notify(), not the note's id or its text.
    EXPECT_EQ(activated, QStringList{"http://f/talks"});
}

}  // namespace

#include "following_test.moc"
