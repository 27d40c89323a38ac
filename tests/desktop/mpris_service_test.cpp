// The MPRIS service on a private bus: the state it is shown, and its requests.
#include "desktop/private_bus.h"
#include "desktop/mpris.h"
#include "player/test_clips.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The well-known name is the MPRIS prefix plus the "tvrplayer" passed to MprisService.
const QString kName = "org.mpris.MediaPlayer2.tvrplayer";
const QString kPath = "/org/mpris/MediaPlayer2";
const QString kRoot = "org.mpris.MediaPlayer2";
const QString kPlayer = "org.mpris.MediaPlayer2.Player";

// Writes every request the service tells into `log`.
void Record(MprisService& service, QStringList& log) {
    // Signals without arguments share one table of log words. Those with an argument are connected
    // one by one below, because their value goes into the log as well.
    const std::pair<void (MprisService::*)(), const char*> plain[] = {
        {&MprisService::playPauseRequested, "playpause"}, {&MprisService::playRequested, "play"},
        {&MprisService::pauseRequested, "pause"},         {&MprisService::stopRequested, "stop"},
        {&MprisService::nextRequested, "next"},           {&MprisService::previousRequested, "previous"},
        {&MprisService::raiseRequested, "raise"},         {&MprisService::quitRequested, "quit"},
    };
    // `name` is captured by value because it changes with each turn of the loop. `log` is captured
    // by reference, so it must outlive the service.
    for (const auto& [signal, name] : plain) QObject::connect(&service, signal, [&log, name] { log << name; });
    QObject::connect(&service, &MprisService::seekRequested,
                     [&log](qint64 us) { log << QStringLiteral("seek %1").arg(us); });
    QObject::connect(&service, &MprisService::volumeRequested,
                     [&log](double v) { log << QStringLiteral("volume %1").arg(v); });
    QObject::connect(&service, &MprisService::loopRequested,
                     [&log](LoopStatus loop) { log << "loop " + LoopStatusName(loop); });
    // A bool is formatted as a number, so the log reads "shuffle 1" or "shuffle 0".
    QObject::connect(&service, &MprisService::shuffleRequested,
                     [&log](bool on) { log << QStringLiteral("shuffle %1").arg(on); });
    QObject::connect(&service, &MprisService::fullscreenRequested,
                     [&log](bool on) { log << QStringLiteral("fullscreen %1").arg(on); });
    QObject::connect(&service, &MprisService::openRequested, [&log](const QString& uri) { log << "open " + uri; });
}

class MprisServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp() at once, and googletest then leaves out the test body too.
        REQUIRE_PRIVATE_BUS();
        // The starting point of the tests below: a local file 10 seconds long, with times in
        // microseconds and no picture. Together with `position` at 5 seconds it gives the numbers
        // expected in the seek cases.
        state.track = {"/org/tvrplayer/track/3", "Test card (FLV)", "/demo/test-card.flv", 10'000'000, {}};
        state.volume = 0.8;
        state.loop = LoopStatus::Playlist;
        // Shown before the name is taken: the bus reads it once there is one.
        service.Show(state);
        // The position is not part of MprisState. It is fetched through this callback, so it can
        // move without a new Show().
        service.SetPositionReader([this] { return position; });
        Record(service, log);
        ASSERT_TRUE(service.Register(DesktopBusConnection()));
    }

    QVariant Player(const QString& name) { return client.Property(kName, kPlayer, name); }
    QDBusMessage CallPlayer(const QString& method, const QVariantList& args = {}) {
        return client.Call(kName, kPath, kPlayer, method, args);
    }

    // Members are destroyed in reverse order, so `position` and `log` outlive `service`, whose
    // callbacks refer to them. Keep them declared before it.
    MprisState state;
    qint64 position = 5'000'000;
    QStringList log;
    MprisService service{"tvrplayer"};
    BusClient client;
};

TEST_F(MprisServiceTest, TheNameAndPropertiesShowThePlayer) {
    EXPECT_EQ(service.ServiceName(), kName);
    EXPECT_TRUE(client.Bus().interface()->isServiceRegistered(kName).value());
    EXPECT_EQ(client.Property(kName, kRoot, "Identity").toString(), "TVRPlayer");
    EXPECT_EQ(client.Property(kName, kRoot, "DesktopEntry").toString(), "tvrplayer");
    EXPECT_EQ(client.Property(kName, kRoot, "SupportedUriSchemes").toStringList(),
              (QStringList{"file", "http", "https"}));
    EXPECT_TRUE(client.Property(kName, kRoot, "CanRaise").toBool());

    // The fixture sets no status, so this is the default of MprisState.
    EXPECT_EQ(Player("PlaybackStatus").toString(), "Stopped");
    const QVariantMap metadata = Player("Metadata").toMap();
    EXPECT_EQ(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(), "/org/tvrplayer/track/3");
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Test card (FLV)");
    // A path is told as a URI.
    EXPECT_EQ(metadata.value("xesam:url").toString(), "file:///demo/test-card.flv");
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 10'000'000);
    EXPECT_EQ(Player("Position").toLongLong(), 5'000'000);
    // Seeking is offered because the track has a length; with a length of -1 it is not.
    EXPECT_TRUE(Player("CanSeek").toBool());
    EXPECT_FALSE(Player("CanGoNext").toBool());
    EXPECT_FALSE(Player("CanGoPrevious").toBool());
    EXPECT_DOUBLE_EQ(Player("Volume").toDouble(), 0.8);
    EXPECT_EQ(Player("LoopStatus").toString(), "Playlist");
    EXPECT_FALSE(Player("Shuffle").toBool());
}

// A bare path gains the file scheme and has its space written as %20, while an address that
// already has a scheme keeps its text, query included.
TEST(MprisUri, PathsBecomeFileAddressesAndAddressesStay) {
    const struct {
        const char* address;
        const char* uri;
    } cases[] = {
        {"/videos/a b.flv", "file:///videos/a%20b.flv"},
        {"file:///videos/a.flv", "file:///videos/a.flv"},
        {"https://example.org/watch?v=1", "https://example.org/watch?v=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(MprisUri(c.address), c.uri) << c.address;
}

// Values out of range are pulled to the nearest limit, 0 to 1.3 for the volume, so 2.0 is
// requested as 1.3 and -1.0 as 0. An unknown loop name makes no request, yet the caller still gets
// an ordinary reply and not an error.
TEST_F(MprisServiceTest, VolumeLoopStatusAndShuffleAreWritable) {
    const struct {
        const char* name;
        QVariant value;
        const char* expected;  // empty: refused
    } cases[] = {
        {"Volume", 0.5, "volume 0.5"},
        {"Volume", 2.0, "volume 1.3"},
        {"Volume", -1.0, "volume 0"},
        {"LoopStatus", "None", "loop None"},
        {"LoopStatus", "Playlist", "loop Playlist"},
        {"LoopStatus", "Track", "loop Track"},
        {"LoopStatus", "Forever", ""},
        {"Shuffle", true, "shuffle 1"},
        {"Shuffle", false, "shuffle 0"},
    };
    for (const auto& c : cases) {
        log.clear();
        // Set takes its value as a D-Bus variant, hence the QDBusVariant around it. A bare value
        // would go out under its own type and not match the method's signature.
        const QDBusMessage reply = client.Call(kName, kPath, "org.freedesktop.DBus.Properties", "Set",
                                               {kPlayer, c.name, QVariant::fromValue(QDBusVariant(c.value))});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // An empty `expected` means that the log must be empty as well.
        EXPECT_EQ(log, *c.expected ? QStringList{c.expected} : QStringList{}) << c.name;
    }
    // A request changes nothing shown by itself: the owner shows what came of it.
    EXPECT_DOUBLE_EQ(Player("Volume").toDouble(), 0.8);
    EXPECT_EQ(Player("LoopStatus").toString(), "Playlist");
    EXPECT_FALSE(Player("Shuffle").toBool());
}

// The range is 0.25 to 4, so 10 is requested as 4 and 0.1 as 0.25. Zero is a case of its own: it
// becomes a pause and is not raised to 0.25.
TEST_F(MprisServiceTest, RateIsWritableWithinItsRangeAndZeroPauses) {
    // Record() does not listen for rate requests, so this test adds them to the same log.
    QObject::connect(&service, &MprisService::rateRequested,
                     [this](double rate) { log << QStringLiteral("rate %1").arg(rate); });
    EXPECT_DOUBLE_EQ(Player("MinimumRate").toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(Player("MaximumRate").toDouble(), 4);
    EXPECT_DOUBLE_EQ(Player("Rate").toDouble(), 1);
    const struct {
        double value;
        const char* expected;
    } cases[] = {{1.5, "rate 1.5"}, {10, "rate 4"}, {0.1, "rate 0.25"}, {0, "pause"}};
    for (const auto& c : cases) {
        log.clear();
        const QDBusMessage reply = client.Call(kName, kPath, "org.freedesktop.DBus.Properties", "Set",
                                               {kPlayer, "Rate", QVariant::fromValue(QDBusVariant(c.value))});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(log, QStringList{c.expected}) << c.value;
    }
    // What the player plays at is shown, and announced.
    state.rate = 1.5;
    service.Show(state);
    EXPECT_DOUBLE_EQ(Player("Rate").toDouble(), 1.5);
}

// Without a picture the key is absent from the metadata, not present with an empty value.
TEST_F(MprisServiceTest, APagesPictureIsTheArtAndNoneLeavesItOut) {
    EXPECT_FALSE(Player("Metadata").toMap().contains("mpris:artUrl"));
    state.track.artUrl = "http://pictures.test/clip.jpg";
    service.Show(state);
    EXPECT_EQ(Player("Metadata").toMap().value("mpris:artUrl").toString(), "http://pictures.test/clip.jpg");
}

TEST_F(MprisServiceTest, NoLengthYetLeavesItOutOfTheMetadata) {
    // A length of -1 means not known. The key is then left out and seeking is withdrawn, since
    // there is no end to check a target against.
    state.track.lengthUs = -1;
    service.Show(state);
    EXPECT_FALSE(Player("Metadata").toMap().contains("mpris:length"));
    EXPECT_FALSE(Player("CanSeek").toBool());
    // An empty track is shown under the NoTrack path that MPRIS reserves for this, because an
    // object path on the bus cannot be empty. Play is then no longer offered.
    state.track = {};
    service.Show(state);
    EXPECT_EQ(Player("Metadata").toMap().value("mpris:trackid").value<QDBusObjectPath>().path(),
              "/org/mpris/MediaPlayer2/TrackList/NoTrack");
    EXPECT_FALSE(Player("CanPlay").toBool());
}

// Seek is relative to the position of 5000000: adding 2000000 asks for 7000000, and -9000000 would
// land at -4000000, so it asks for 0. Adding 6000000 gives 11000000, past the length of 10000000,
// so it becomes "next". SetPosition is absolute and is dropped when it lies outside the track or
// names another one.
TEST_F(MprisServiceTest, MethodsAreToldAsRequests) {
    const QDBusObjectPath current("/org/tvrplayer/track/3");
    // A track id other than the one shown, as a client would send if the track changed just before
    // its call arrived. Such a call must not move the new track.
    const QDBusObjectPath stale("/org/tvrplayer/track/2");
    struct Case {
        const char* interface;
        const char* method;
        QVariantList args;
        QStringList expected;
    };
    // OpenUri accepts file, http and https in either letter case and passes the address on
    // unchanged. Another scheme or a bare path makes no request.
    const std::vector<Case> cases = {
        {"player", "PlayPause", {}, {"playpause"}},
        {"player", "Play", {}, {"play"}},
        {"player", "Pause", {}, {"pause"}},
        {"player", "Stop", {}, {"stop"}},
        {"player", "Next", {}, {"next"}},
        {"player", "Previous", {}, {"previous"}},
        {"player", "Seek", {qlonglong(2'000'000)}, {"seek 7000000"}},
        {"player", "Seek", {qlonglong(-9'000'000)}, {"seek 0"}},
        // Past the end is the next item.
        {"player", "Seek", {qlonglong(6'000'000)}, {"next"}},
        {"player", "SetPosition", {QVariant::fromValue(current), qlonglong(3'000'000)}, {"seek 3000000"}},
        {"player", "SetPosition", {QVariant::fromValue(stale), qlonglong(3'000'000)}, {}},
        {"player", "SetPosition", {QVariant::fromValue(current), qlonglong(11'000'000)}, {}},
        {"player", "SetPosition", {QVariant::fromValue(current), qlonglong(-1)}, {}},
        {"player", "OpenUri", {QString("https://example.org/a.mp4")}, {"open https://example.org/a.mp4"}},
        {"player", "OpenUri", {QString("FILE:///tmp/a.flv")}, {"open FILE:///tmp/a.flv"}},
        {"player", "OpenUri", {QString("ftp://example.org/a.mp4")}, {}},
        {"player", "OpenUri", {QString("/tmp/a.flv")}, {}},
        {"root", "Raise", {}, {"raise"}},
        {"root", "Quit", {}, {"quit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.method, QVariant(c.args).toStringList().join(',')).toStdString());
        log.clear();
        const QDBusMessage reply =
            client.Call(kName, kPath, QString(c.interface) == "root" ? kRoot : kPlayer, c.method, c.args);
        // Ignored calls are answered normally too, so only the log tells them from accepted ones.
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(MprisServiceTest, SetFullscreenIsARequest) {
    const QDBusMessage reply = client.Call(kName, kPath, "org.freedesktop.DBus.Properties", "Set",
                                           {kRoot, "Fullscreen", QVariant::fromValue(QDBusVariant(true))});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(log, QStringList{"fullscreen 1"});
    // The property stays false until the owner calls Show() with the new state.
    EXPECT_FALSE(client.Property(kName, kRoot, "Fullscreen").toBool());
}

// Show() compares with what was shown before and announces the differences. The watcher counts
// announcements, so a repeated value would show up as a second entry.
TEST_F(MprisServiceTest, ShowAnnouncesWhatChangedAndOnlyThat) {
    PropertyWatcher watcher(client.Bus(), kPath);
    state.status = MediaStatus::Playing;
    service.Show(state);
    ASSERT_TRUE(WaitFor([&] { return !watcher.Seen("PlaybackStatus").isEmpty(); }, 3000));
    EXPECT_EQ(watcher.Seen("PlaybackStatus"), QVariantList{"Playing"});
    EXPECT_TRUE(watcher.Seen("Metadata").isEmpty());

    // If this call announced anything, PlaybackStatus would have two entries in the check below.
    service.Show(state);  // nothing new
    state.track.title = "Mandelbrot (MP4)";
    state.track.id = "/org/tvrplayer/track/4";
    state.canGoNext = true;
    state.canGoPrevious = true;
    state.volume = 0.35;
    state.loop = LoopStatus::Track;
    state.shuffle = true;
    state.fullscreen = true;
    service.Show(state);
    // Fullscreen belongs to the root interface, so it comes in a different PropertiesChanged from
    // the player's values. The checks below do not wait again and rely on those values having
    // arrived by the time this one is seen.
    ASSERT_TRUE(WaitFor([&] { return !watcher.Seen("Fullscreen").isEmpty(); }, 3000));
    EXPECT_EQ(watcher.Seen("PlaybackStatus").size(), 1);
    // Title and id both changed, but they travel in one Metadata map and so make one announcement.
    // The ASSERT guards the index on the next line.
    ASSERT_EQ(watcher.Seen("Metadata").size(), 1);
    EXPECT_EQ(watcher.Seen("Metadata")[0].toMap().value("xesam:title").toString(), "Mandelbrot (MP4)");
    EXPECT_EQ(watcher.Seen("CanGoNext"), QVariantList{true});
    EXPECT_EQ(watcher.Seen("CanGoPrevious"), QVariantList{true});
    EXPECT_EQ(watcher.Seen("Volume"), QVariantList{0.35});
    EXPECT_EQ(watcher.Seen("LoopStatus"), QVariantList{"Track"});
    EXPECT_EQ(watcher.Seen("Shuffle"), QVariantList{true});
    EXPECT_EQ(watcher.Seen("Fullscreen"), QVariantList{true});
    // And reads give the same.
    EXPECT_EQ(Player("PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(Player("Metadata").toMap().value("xesam:title").toString(), "Mandelbrot (MP4)");
    EXPECT_TRUE(Player("CanGoNext").toBool());
    EXPECT_TRUE(Player("CanGoPrevious").toBool());
    EXPECT_DOUBLE_EQ(Player("Volume").toDouble(), 0.35);
    EXPECT_EQ(Player("LoopStatus").toString(), "Track");
    EXPECT_TRUE(Player("Shuffle").toBool());
    EXPECT_TRUE(client.Property(kName, kRoot, "Fullscreen").toBool());
}

TEST_F(MprisServiceTest, SeekedIsSentWhenThePlayerSaysItJumpedAndOnlyThen) {
    PropertyWatcher watcher(client.Bus(), kPath);
    // Asked over the bus, a seek is only a request: the player tells where it
    // landed once it has.
    CallPlayer("SetPosition", {QVariant::fromValue(QDBusObjectPath(state.track.id)), qlonglong(3'000'000)});
    CallPlayer("Seek", {qlonglong(1'000'000)});
    // The second target is 5000000 + 1000000 = 6000000, not 4000000: the SetPosition before it was
    // only a request, and the position reader still gives 5000000.
    EXPECT_EQ(log, (QStringList{"seek 3000000", "seek 6000000"}));
    service.ReportSeek(2'990'000);
    ASSERT_TRUE(WaitFor([&] { return !watcher.Seeks().isEmpty(); }, 3000));
    // Waits a little longer so that a surplus Seeked would be caught too.
    WaitFor([] { return false; }, 300);
    // The only position sent is the one the player reported, neither of the two that were asked
    // for.
    EXPECT_EQ(watcher.Seeks(), QList<qlonglong>{2'990'000});
}

// The fixture's service already owns the plain name, so the second one falls back to the plain
// name with ".instance" and the process id. The first keeps its name.
TEST_F(MprisServiceTest, ASecondCopyTakesAnInstanceName) {
    MprisService second("tvrplayer");
    // Registers over the client's connection, so the plain name is requested by a different owner.
    // The bus would not refuse it to the connection that already holds it.
    ASSERT_TRUE(second.Register(client.Bus().name()));
    EXPECT_EQ(second.ServiceName(), kName + QStringLiteral(".instance%1").arg(::getpid()));
    EXPECT_EQ(service.ServiceName(), kName);
}

// Needs neither the fixture nor the private bus, so it also runs where dbus-daemon is not
// installed.
TEST(MprisServiceWithoutBus, SaysSoInOneLineAndTakesNoName) {
    MprisService service("tvrplayer");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(service.Register(QString()));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no desktop bus"), std::string::npos) << said;
    EXPECT_TRUE(service.ServiceName().isEmpty());
    MprisState playing;
    playing.status = MediaStatus::Playing;
    service.Show(playing);  // harmless without a bus
    // The state is kept even though nobody can be told about it.
    EXPECT_EQ(service.Shown().status, MediaStatus::Playing);
}

}  // namespace
