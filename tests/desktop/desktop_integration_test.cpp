// The main window on a private desktop bus: the desktop's media controls and
// the screen saver follow what the list plays.
#include "app/demo.h"
#include "app/main_window.h"
#include "playback/player_panel.h"
#include "desktop/private_bus.h"
#include "fixture_server.h"
#include "player/mpv/mpv_video_component.h"
#include "player/test_clips.h"
#include "desktop/message_box.h"
#include "playlist/ini_file.h"
#include "support/running_program.h"
#include "support/temp_home.h"
#include "support/window_parts.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kName = "org.mpris.MediaPlayer2.tvrplayer";
const QString kPath = "/org/mpris/MediaPlayer2";
const QString kRoot = "org.mpris.MediaPlayer2";
const QString kPlayer = "org.mpris.MediaPlayer2.Player";

// The demo list opened in a fresh program folder, with a silent video engine.
class DesktopIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PRIVATE_BUS();
        if (!WriteDemo(home.Dir())) GTEST_SKIP() << "the program was built without its demo clips (no ffmpeg)";
        form = std::make_unique<MainWindow>(QStringList{home.File("data/demo.tvr")}, home.Dir());
        // The desktop's controls, not the intro, are what these tests are about.
        form->State().SetShowLogo(false);
        form->PlayerControl()->SetVideoFactory([] {
            MpvOptions options;
            options.audioOutput = "null";
            return CreateMpvVideoComponent(options);
        });
        form->show();
    }

    QString Status() { return client.Property(kName, kPlayer, "PlaybackStatus").toString(); }
    QVariantMap Metadata() { return client.Property(kName, kPlayer, "Metadata").toMap(); }
    QDBusMessage CallPlayer(const QString& method, const QVariantList& args = {}) {
        return client.Call(kName, kPath, kPlayer, method, args);
    }
    bool StatusBecomes(const QString& status) {
        return WaitFor([&] { return Status() == status; }, 10000);
    }
    QString Demo(int item, const char* key) {
        return IniFile(home.File("data/demo.tvr")).ReadString(QStringLiteral("URL%1").arg(item), key, "");
    }
    ListBrowser& Rows() { return Part<ListBrowser>(*form, "listBrowser"); }
    void DoubleClickFirstItem() {
        for (int level = 0; level < 3; ++level) Rows().OpenRowOf(Rows().rowImages[0]);
    }
    // The desktop hears "Playing" from the moment a play is asked for; the
    // engine plays a moment later.
    bool EnginePlays() {
        return WaitFor([&] { return form->Playback().playSession.CurrentState() == PlaybackSession::State::Playing; },
                       10000);
    }

    TempHome home;
    BusClient client;
    std::unique_ptr<MainWindow> form;
};

TEST_F(DesktopIntegrationTest, TheDesktopsControlsFollowTheListAndItsCommands) {
    EXPECT_TRUE(client.Bus().interface()->isServiceRegistered(kName).value());
    EXPECT_EQ(client.Property(kName, kRoot, "Identity").toString(), "TVRPlayer");
    EXPECT_EQ(Status(), "Stopped");
    EXPECT_FALSE(Metadata().contains("xesam:title"));
    PropertyWatcher watcher(client.Bus(), kPath);

    DoubleClickFirstItem();
    ASSERT_TRUE(StatusBecomes("Playing"));
    QVariantMap metadata = Metadata();
    EXPECT_EQ(metadata.value("xesam:title").toString(), Demo(0, "name"));
    EXPECT_EQ(metadata.value("xesam:url").toString(), QUrl::fromLocalFile(Demo(0, "url")).toString(QUrl::FullyEncoded));
    const QString firstTrack = metadata.value("mpris:trackid").value<QDBusObjectPath>().path();
    ASSERT_TRUE(WaitFor([&] { return Metadata().value("mpris:length").toLongLong() > 7'000'000; }, 5000));
    EXPECT_TRUE(client.Property(kName, kPlayer, "CanGoNext").toBool());
    ASSERT_TRUE(WaitFor([&] { return watcher.Seen("PlaybackStatus").contains("Playing"); }, 3000));
    ASSERT_FALSE(watcher.Seen("Metadata").isEmpty());
    EXPECT_EQ(watcher.Seen("Metadata").first().toMap().value("xesam:title").toString(), Demo(0, "name"));

    // The intro has ended and the video itself plays.
    ASSERT_TRUE(EnginePlays());
    // A jump on the progress bar is told to the desktop once, where it landed;
    // playing on is not a jump.
    EXPECT_TRUE(watcher.Seeks().isEmpty());
    const qint64 lengthUs = Metadata().value("mpris:length").toLongLong();
    form->Playback().playSession.TellMovie("cmdSeek", "40");
    ASSERT_TRUE(WaitFor([&] { return !watcher.Seeks().isEmpty(); }, 3000));
    EXPECT_NEAR(double(watcher.Seeks().first()), 0.4 * double(lengthUs), 100'000.0);
    WaitFor([] { return false; }, 500);
    EXPECT_EQ(watcher.Seeks().size(), 1);
    // A seek asked over the bus is told once too: when the engine has made it.
    CallPlayer("SetPosition", {QVariant::fromValue(QDBusObjectPath(firstTrack)), qlonglong(1'000'000)});
    ASSERT_TRUE(WaitFor([&] { return watcher.Seeks().size() == 2; }, 3000));
    EXPECT_NEAR(double(watcher.Seeks().last()), 1'000'000.0, 100'000.0);
    EXPECT_LT(client.Property(kName, kPlayer, "Position").toLongLong(), 2'500'000);
    WaitFor([] { return false; }, 500);
    EXPECT_EQ(watcher.Seeks().size(), 2);

    // PlayPause is the play button: it pauses and resumes, keeping the place.
    CallPlayer("PlayPause");
    ASSERT_TRUE(StatusBecomes("Paused"));
    ASSERT_TRUE(WaitFor([&] { return watcher.Seen("PlaybackStatus").last() == "Paused"; }, 3000));
    const qlonglong pausedAt = client.Property(kName, kPlayer, "Position").toLongLong();
    EXPECT_GT(pausedAt, 0);
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(client.Property(kName, kPlayer, "Position").toLongLong(), pausedAt);
    CallPlayer("PlayPause");
    ASSERT_TRUE(StatusBecomes("Playing"));

    // Next plays the next item of the sub-category, as the end of a video does.
    CallPlayer("Next");
    ASSERT_TRUE(WaitFor([&] { return Metadata().value("xesam:title").toString() == Demo(1, "name"); }, 5000));
    EXPECT_NE(Metadata().value("mpris:trackid").value<QDBusObjectPath>().path(), firstTrack);
    EXPECT_EQ(Rows().highlightedRow, 1);
    EXPECT_EQ(form->Model().playingItem, 1);
    ASSERT_TRUE(StatusBecomes("Playing"));

    // Stop is the stop button: the desktop hears "Stopped" and no jump to the start.
    const qsizetype seeks = watcher.Seeks().size();
    CallPlayer("Stop");
    ASSERT_TRUE(StatusBecomes("Stopped"));
    ASSERT_TRUE(WaitFor([&] { return watcher.Seen("PlaybackStatus").last() == "Stopped"; }, 3000));
    WaitFor([] { return false; }, 500);
    EXPECT_EQ(watcher.Seen("PlaybackStatus").last(), "Stopped");
    EXPECT_EQ(watcher.Seeks().size(), seeks);
}

TEST_F(DesktopIntegrationTest, TheScreenSaverIsHeldWhilePlayingAndReleasedOnPauseAndExit) {
    FakeScreenSaver screenSaver;
    ASSERT_TRUE(screenSaver.Registered());
    DoubleClickFirstItem();
    ASSERT_TRUE(StatusBecomes("Playing"));
    ASSERT_TRUE(EnginePlays());
    ASSERT_TRUE(WaitFor([&] { return screenSaver.Calls().size() == 1; }, 3000));
    EXPECT_EQ(screenSaver.Calls(), QStringList{"Inhibit TVRPlayer|Playing video -> 41"});

    form->Playback().PlayCommand();  // the play button: pause
    ASSERT_TRUE(WaitFor([&] { return screenSaver.Calls().size() == 2; }, 3000));
    EXPECT_EQ(screenSaver.Calls().last(), "UnInhibit 41");

    form->Playback().PlayCommand();  // and on again
    ASSERT_TRUE(WaitFor([&] { return screenSaver.Calls().size() == 3; }, 5000));
    EXPECT_EQ(screenSaver.Calls().last(), "Inhibit TVRPlayer|Playing video -> 42");
    WaitFor([] { return false; }, 300);
    form.reset();  // the program ends while the video plays
    EXPECT_EQ(screenSaver.Calls(), (QStringList{"Inhibit TVRPlayer|Playing video -> 41", "UnInhibit 41",
                                                "Inhibit TVRPlayer|Playing video -> 42", "UnInhibit 42"}));
    EXPECT_FALSE(client.Bus().interface()->isServiceRegistered(kName).value());
}

TEST_F(DesktopIntegrationTest, OpenUriPlaysAnAddressAsADoubleClickWould) {
    const QString clip = "file://" + Demo(2, "url");
    const QDBusMessage reply = CallPlayer("OpenUri", {clip});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_TRUE(StatusBecomes("Playing"));
    EXPECT_EQ(Metadata().value("xesam:url").toString(), clip);
    EXPECT_EQ(Metadata().value("xesam:title").toString(), "life.webm");
    // The player's title is the file's name too, not a list item's.
    ASSERT_NE(form->PlayerControl()->RunningMovie(), nullptr);
    EXPECT_EQ(form->PlayerControl()->RunningMovie()->GetVariable("titel"), "life.webm");
    // An address from outside is no entry of the list: nothing comes after it.
    EXPECT_FALSE(client.Property(kName, kPlayer, "CanGoNext").toBool());

    // Full screen from the desktop, and back; the desktop hears of both.
    PropertyWatcher watcher(client.Bus(), kPath);
    client.Call(kName, kPath, "org.freedesktop.DBus.Properties", "Set",
                {kRoot, "Fullscreen", QVariant::fromValue(QDBusVariant(true))});
    EXPECT_TRUE(form->IsFullscreen());
    EXPECT_TRUE(client.Property(kName, kRoot, "Fullscreen").toBool());
    client.Call(kName, kPath, "org.freedesktop.DBus.Properties", "Set",
                {kRoot, "Fullscreen", QVariant::fromValue(QDBusVariant(false))});
    EXPECT_FALSE(form->IsFullscreen());
    ASSERT_TRUE(WaitFor([&] { return watcher.Seen("Fullscreen").size() == 2; }, 3000));
    EXPECT_EQ(watcher.Seen("Fullscreen"), (QVariantList{true, false}));
}

TEST_F(DesktopIntegrationTest, OpenUriOfAPageAnswersAtOnceAndLeavesTheUsersSelection) {
    FixtureServer site;
    site.Route("/page", FixtureServer::Response{.body = "<html>no video here</html>", .held = true});
    DoubleClickFirstItem();
    Rows().SelectRow(1, false);
    MessageBox::SetSilent(true);
    // The bus gets its answer while the page is still on its way.
    const QDBusMessage reply = CallPlayer("OpenUri", {site.Url("/page")});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_TRUE(WaitFor([&] { return site.HeldCount() == 1; }, 5000));
    EXPECT_EQ(form->Model().selectedItem, 1);
    // While its page is read the user has asked to play: the desktop hears so.
    EXPECT_EQ(Status(), "Playing");
    // The user picks another item meanwhile; the answer arriving later keeps it.
    Rows().SelectRow(2, false);
    site.Release();
    WaitFor([&] { return !form->Playback().playSession.Resolving(); }, 5000);
    EXPECT_EQ(form->Model().selectedItem, 2);
    EXPECT_EQ(form->Model().playingItem, 0);
}

// The desktop's own command-line controller, on the private bus: what it
// prints, trimmed, or kFailed.
const QString kFailed = "(failed)";
QString Playerctl(const QStringList& args) {
    QProcess playerctl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", PrivateBusAddress());
    playerctl.setProcessEnvironment(env);
    playerctl.start("playerctl", QStringList{"--player=tvrplayer"} + args);
    // The window answers on this thread: it runs while playerctl waits.
    WaitFor([&] { return playerctl.state() == QProcess::NotRunning; }, 10000);
    if (playerctl.exitStatus() != QProcess::NormalExit || playerctl.exitCode() != 0) return kFailed;
    return QString::fromUtf8(playerctl.readAllStandardOutput()).trimmed();
}

TEST_F(DesktopIntegrationTest, PlayerctlDrivesPlayPauseStopNextPreviousPositionVolumeAndLoop) {
    if (QStandardPaths::findExecutable("playerctl").isEmpty()) GTEST_SKIP() << "playerctl is not installed";
    const auto status = [] { return Playerctl({"status"}); };
    DoubleClickFirstItem();
    ASSERT_TRUE(StatusBecomes("Playing"));
    EXPECT_EQ(status(), "Playing");
    // Pause and Previous act on what is loaded, not on a page still being read.
    ASSERT_TRUE(EnginePlays());
    EXPECT_NE(Playerctl({"pause"}), kFailed);
    ASSERT_TRUE(WaitFor([&] { return status() == "Paused"; }, 5000));
    Playerctl({"play"});
    ASSERT_TRUE(WaitFor([&] { return status() == "Playing"; }, 5000));

    // Position: a jump, and the player says where it is.
    Playerctl({"position", "4"});
    ASSERT_TRUE(WaitFor([&] { return Playerctl({"position"}).toDouble() >= 4; }, 5000));
    EXPECT_LT(Playerctl({"position"}).toDouble(), 6);

    // Volume: the engine's volume, kept for the next start.
    EXPECT_NE(Playerctl({"volume", "0.5"}), kFailed);
    EXPECT_EQ(form->Playback().volume.Level(), 50);
    EXPECT_DOUBLE_EQ(Playerctl({"volume"}).toDouble(), 0.5);
    EXPECT_EQ(MpvProperty(*form->PlayerControl()->Video(), "volume").toDouble(), 50);

    // Loop and shuffle: the player's Repeat and Shuffle.
    const struct {
        const char* loop;
        RepeatMode repeat;
    } loops[] = {{"Track", RepeatMode::One}, {"Playlist", RepeatMode::All}, {"None", RepeatMode::Off}};
    for (const auto& l : loops) {
        Playerctl({"loop", l.loop});
        EXPECT_EQ(form->State().Repeat(), l.repeat) << l.loop;
        EXPECT_EQ(Playerctl({"loop"}), l.loop);
    }
    Playerctl({"shuffle", "On"});
    EXPECT_TRUE(form->State().Shuffle());
    EXPECT_EQ(Playerctl({"shuffle"}), "On");
    Playerctl({"shuffle", "Off"});
    EXPECT_FALSE(form->State().Shuffle());

    // Next and previous follow the list's order and its rows.
    Playerctl({"next"});
    ASSERT_TRUE(WaitFor([&] { return Metadata().value("xesam:title").toString() == Demo(1, "name"); }, 5000));
    EXPECT_EQ(form->Model().playingItem, 1);
    EXPECT_EQ(Rows().highlightedRow, 1);
    EXPECT_EQ(Playerctl({"metadata", "xesam:url"}),
              QUrl::fromLocalFile(Demo(1, "url")).toString(QUrl::FullyEncoded));
    ASSERT_TRUE(EnginePlays());
    Playerctl({"previous"});  // within its first seconds: the item before
    ASSERT_TRUE(WaitFor([&] { return Metadata().value("xesam:title").toString() == Demo(0, "name"); }, 5000));
    EXPECT_EQ(form->Model().playingItem, 0);
    ASSERT_TRUE(StatusBecomes("Playing"));

    // Stop: the player says it is stopped.
    Playerctl({"stop"});
    ASSERT_TRUE(WaitFor([&] { return status() == "Stopped"; }, 5000));
    WaitFor([] { return false; }, 500);
    EXPECT_EQ(status(), "Stopped");
}

TEST_F(DesktopIntegrationTest, VolumeOverTheBusIsTheEnginesAndIsAnnounced) {
    PropertyWatcher watcher(client.Bus(), kPath);
    form->Playback().StepVolume(-2);
    ASSERT_TRUE(WaitFor([&] { return !watcher.Seen("Volume").isEmpty(); }, 3000));
    EXPECT_EQ(watcher.Seen("Volume"), QVariantList{0.9});
    const QDBusMessage reply = client.Call(kName, kPath, "org.freedesktop.DBus.Properties", "Set",
                                           {kPlayer, "Volume", QVariant::fromValue(QDBusVariant(1.25))});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(form->Playback().volume.Level(), 125);
    form->Playback().ToggleMute();
    EXPECT_DOUBLE_EQ(client.Property(kName, kPlayer, "Volume").toDouble(), 0);
}

TEST_F(DesktopIntegrationTest, PlayWithNothingPlayedYetPlaysTheHighlightedItem) {
    for (int level = 0; level < 2; ++level) Rows().OpenRowOf(Rows().rowImages[0]);
    Rows().SelectRow(1, false);
    ASSERT_EQ(Status(), "Stopped");
    CallPlayer("Play");
    ASSERT_TRUE(StatusBecomes("Playing"));
    EXPECT_EQ(Metadata().value("xesam:title").toString(), Demo(1, "name"));
    EXPECT_EQ(form->Model().playingItem, 1);
}

TEST_F(DesktopIntegrationTest, LoopStatusAndShuffleAreThePlayersRepeatAndShuffle) {
    PropertyWatcher watcher(client.Bus(), kPath);
    ASSERT_EQ(client.Property(kName, kPlayer, "LoopStatus").toString(), "None");
    ASSERT_FALSE(client.Property(kName, kPlayer, "Shuffle").toBool());
    // Set over the bus: the player's own choice changes, and its menu shows it.
    const struct {
        const char* loop;
        RepeatMode repeat;
        const char* entry;
    } cases[] = {{"Track", RepeatMode::One, "repeatOneAction"},
                 {"Playlist", RepeatMode::All, "repeatAllAction"},
                 {"None", RepeatMode::Off, "repeatOffAction"}};
    for (const auto& c : cases) {
        client.Call(kName, kPath, "org.freedesktop.DBus.Properties", "Set",
                    {kPlayer, "LoopStatus", QVariant::fromValue(QDBusVariant(QString(c.loop)))});
        ASSERT_TRUE(WaitFor([&] { return form->State().Repeat() == c.repeat; }, 3000)) << c.loop;
        EXPECT_EQ(client.Property(kName, kPlayer, "LoopStatus").toString(), c.loop);
        EXPECT_TRUE(Part<QAction>(*form, c.entry).isChecked()) << c.loop;
    }
    client.Call(kName, kPath, "org.freedesktop.DBus.Properties", "Set",
                {kPlayer, "Shuffle", QVariant::fromValue(QDBusVariant(true))});
    ASSERT_TRUE(WaitFor([&] { return form->State().Shuffle(); }, 3000));
    // Chosen in the player's menu: the desktop hears of it.
    Part<QAction>(*form, "repeatAllAction").trigger();
    EXPECT_EQ(client.Property(kName, kPlayer, "LoopStatus").toString(), "Playlist");
    ASSERT_TRUE(WaitFor([&] { return watcher.Seen("LoopStatus").size() == 4; }, 3000));
    EXPECT_EQ(watcher.Seen("LoopStatus"), (QVariantList{"Track", "Playlist", "None", "Playlist"}));
    EXPECT_EQ(watcher.Seen("Shuffle"), QVariantList{true});
}

TEST_F(DesktopIntegrationTest, WithLoopStatusPlaylistTheFirstItemFollowsTheLast) {
    client.Call(kName, kPath, "org.freedesktop.DBus.Properties", "Set",
                {kPlayer, "LoopStatus", QVariant::fromValue(QDBusVariant(QString("Playlist")))});
    ASSERT_TRUE(WaitFor([&] { return form->State().Repeat() == RepeatMode::All; }, 3000));
    DoubleClickFirstItem();
    ASSERT_TRUE(EnginePlays());
    // Next from the last item of the demo's sub-category goes to its first.
    const int count = form->Playback().playSession.QueueSize();
    ASSERT_GT(count, 1);
    for (int n = 1; n < count; ++n) CallPlayer("Next");
    ASSERT_TRUE(WaitFor([&] { return form->Model().playingItem == count - 1; }, 5000));
    EXPECT_TRUE(client.Property(kName, kPlayer, "CanGoNext").toBool());
    ASSERT_TRUE(EnginePlays());
    // The last item plays to its end; the first one follows.
    form->Playback().playSession.SeekTo(std::max(0.0, form->Playback().playSession.Length() - 0.3));
    ASSERT_TRUE(WaitFor([&] { return form->Model().playingItem == 0; }, 10000));
    EXPECT_EQ(Metadata().value("xesam:title").toString(), Demo(0, "name"));
}

TEST_F(DesktopIntegrationTest, OpenUriOpensAListAndTellsOfAMissingFile) {
    home.Write("elsewhere/mine.tvr", "[main]\nname0=Mine\n");
    const QByteArray demo = home.Read("data/demo.tvr");
    testing::internal::CaptureStderr();
    QDBusMessage reply = CallPlayer("OpenUri", {"file://" + home.File("elsewhere/gone.tvr")});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    reply = CallPlayer("OpenUri", {"file://" + home.File("elsewhere/mine.tvr")});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_TRUE(WaitFor([&] { return form->Model().listPath == home.File("data/mine.tvr"); }, 5000));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("\"" + home.File("elsewhere/gone.tvr").toStdString() + "\" does not exist"), std::string::npos)
        << told;
    EXPECT_EQ(Column(form->Model().categories, &ListCategory::name), QStringList{"Mine"});
    EXPECT_EQ(Status(), "Stopped");
    EXPECT_EQ(home.Read("data/demo.tvr"), demo);
}

TEST(DesktopIntegrationWithoutBus, TheProgramRunsAsBeforeAndSaysSoOnce) {
    TempHome home;
    RunningProgram program(TVRPLAYER_EXE, {},
                       {{"TVRPLAYER_HOME", home.Dir()},
                        {"QT_QPA_PLATFORM", "offscreen"},
                        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.File("no-bus-here")}});
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(program.WaitUntil([&] { return QFileInfo::exists(home.File("skins/metal.tsz")); }, 10000))
        << program.Errors().toStdString();
    WaitFor([] { return false; }, 700);
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(program.End());
    EXPECT_EQ(program.Errors().count("no desktop bus"), 1) << program.Errors().toStdString();
}

}  // namespace
