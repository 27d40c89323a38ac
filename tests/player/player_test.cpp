/*
 * Drives the player control with a scripted engine, so that the exact calls the player makes and
 * the signals it passes on can be compared. Host prepares the folder, the movie and the factory;
 * the engine itself appears only when something is first played. FSCommand events are queued, so
 * tests process events before they look for them, while the engine's news is heard at once. Most
 * tests step frames by hand with AdvanceFrame, and the last one lets the player's own clock run.
 */
#include "player/player.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include "../playback/fake_video.h"
#include "player/movie/write_player_movie.h"
#include "playback/player_movie.h"
#include "support/temp_home.h"
#include "test_clips.h"

namespace {

// A player control on the scripted engine, with player.swf in place.
struct Host {
    TempHome home;
    Player player;
    // Not owned: the player holds the engine. It stays null until the factory has run, so tests
    // check it before use.
    FakeVideo* video = nullptr;
    // Each entry is a pair of command and argument.
    QList<QStringList> events;

    Host() {
        WritePlayerMovie(home.Dir());
        InstallPlayerMovie(player);
        player.SetVideoFactory([this] {
            auto fake = std::make_unique<FakeVideo>();
            // The pointer is taken before the engine is handed to the player, since the unique_ptr
            // gives it up on return.
            video = fake.get();
            return fake;
        });
        // Twice the 579 by 322 stage in both directions, so window positions are halved on the
        // stage.
        player.resize(1158, 644);
        QObject::connect(&player, &Player::FSCommand, [this](const QString& c, const QString& a) {
            events.append({c, a});
        });
    }
    // First names a movie that does not exist, which drops the running one, and clears the
    // variables, so nothing of an earlier load is left. The new variables are in place before
    // player.swf is named.
    void Load(const QString& flashVars) {
        player.SetMovie(home.File("fictionalswf.swf"));
        player.SetFlashVars("");
        player.SetFlashVars(flashVars);
        player.SetMovie(home.File("player.swf"));
    }
};

TEST(Player, LoadsThePlayerMovieWithItsStartVariables) {
    Host h;
    EXPECT_EQ(h.player.PercentLoaded(), 0);
    h.Load("url=http://127.0.0.1/a%26b.flv&titel=A%20%26%20B&informatie=x&host=guba");
    ASSERT_TRUE(h.video);
    // The engine starts at the player's volume, then loads the address.
    EXPECT_EQ(h.video->calls, (QStringList{"volume 100", "load http://127.0.0.1/a&b.flv"}));
    EXPECT_EQ(h.player.PercentLoaded(), 100);
    EXPECT_EQ(h.player.GetVariable("titel"), "A & B");
    EXPECT_EQ(h.player.GetVariable("controls.timelbl.text"), "00:00:00 / 00:00:00");

    // The host's writes right after loading win over the movie's start values.
    h.player.SetVariable("cmdInfo", "no");
    h.player.AdvanceFrame();
    EXPECT_EQ(h.player.GetVariable("cmdInfo"), "no");
    // The cast is unchecked; it holds because player.swf is the movie that is running.
    EXPECT_EQ(static_cast<PlayerMovie*>(h.player.RunningMovie())->InfoFrame(), 1);
}

TEST(Player, WhatMovieNames) {
    Host h;
    const QByteArray clip = "FLV\x01 not really a video";
    h.home.Write("clip.flv", clip);
    struct Case {
        QString movie;
        int percentLoaded;
        QString handedToEngine;  // empty: nothing
    };
    const Case cases[] = {
        {h.home.File("leeg.swf"), 0, ""},
        {h.home.File("clip.flv"), 100, h.home.File("clip.flv")},
        {"file://" + h.home.File("clip.flv"), 100, h.home.File("clip.flv")},
        {"http://127.0.0.1:9/movie.swf", 100, "http://127.0.0.1:9/movie.swf"},
        {h.home.File("player.swf"), 100, "load "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie.toStdString());
        h.player.SetMovie(h.home.File("leeg.swf"));
        // The host is shared by the cases, so calls made for the previous one, or by dropping it,
        // must go. The first case has no engine yet.
        if (h.video) h.video->calls.clear();
        h.player.SetMovie(c.movie);
        EXPECT_EQ(h.player.Movie(), c.movie);
        EXPECT_EQ(h.player.PercentLoaded(), c.percentLoaded);
        QStringList calls = h.video ? h.video->calls : QStringList();
        // The volume is set once, when the engine is made.
        calls.removeIf([](const QString& call) { return call.startsWith("volume "); });
        // Gives an empty string when there were no calls, which is what the missing movie expects.
        const QString first = calls.value(0);
        // Here "load " marks the player movie and is compared whole; in the other cases the
        // expected call is put together from the address.
        if (c.handedToEngine == "load ")
            EXPECT_EQ(first, "load ");
        else
            EXPECT_EQ(first, c.handedToEngine.isEmpty() ? "" : "load " + c.handedToEngine);
        // Only the player movie answers variables.
        EXPECT_EQ(h.player.GetVariable("controls.pctlbl.text").isEmpty(),
                  c.handedToEngine != "load ");
    }
}

TEST(Player, TheVolumeHoldsForTheEngineNowAndAnyMadeLater) {
    Host h;
    // No engine exists yet; the player has to remember the value and pass it on when it makes one.
    h.player.SetVolume(40, true);
    h.Load("url=http://127.0.0.1/a.flv");
    ASSERT_TRUE(h.video);
    EXPECT_EQ(h.video->calls.value(0), "volume 40 muted");
    // A volume above 100 reaches the engine uncut, and at once, without a frame being stepped.
    h.player.SetVolume(125, false);
    EXPECT_EQ(h.video->calls.last(), "volume 125");
}

TEST(Player, DroppingTheMovieStopsTheVideo) {
    Host h;
    h.Load("url=http://127.0.0.1/v.flv");
    h.video->calls.clear();
    h.player.SetMovie(h.home.File("fictionalswf.swf"));
    // An empty address is how the player tells the engine to stop and let go of its source.
    EXPECT_EQ(h.video->calls, QStringList{"load "});
    EXPECT_EQ(h.player.PercentLoaded(), 0);
    EXPECT_EQ(h.player.GetVariable("controls.timelbl.text"), "");
}

TEST(Player, FSCommandArrivesAfterTheCurrentEvent) {
    Host h;
    h.Load("url=http://127.0.0.1/v.flv");
    h.player.SetVariable("cmdInfo", "no");
    h.player.AdvanceFrame();
    // The stage is scaled by two: a click at (600, 300) is (300, 150) on it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(600, 300), QPointF(600, 300), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The last button argument is the state after the event, so a release reports no button held.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(600, 300), QPointF(600, 300),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&h.player, &press);
    QCoreApplication::sendEvent(&h.player, &release);
    // Sending the mouse events delivers them directly, but the command they raise still waits in
    // the queue.
    EXPECT_TRUE(h.events.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(h.events, (QList<QStringList>{{"playerclick", "false"}}));
    h.player.AdvanceFrame();
    EXPECT_EQ(h.player.GetVariable("controls.mousex.text"), "300");  // stage units, panel unset
    // With a width set, the position is scaled to it: 300 on the 579-wide stage becomes 300 * 1158
    // / 579 = 600.
    h.player.SetVariable("cmdWidth", "1158");
    h.player.AdvanceFrame();
    h.player.AdvanceFrame();
    EXPECT_EQ(h.player.GetVariable("controls.mousex.text"), "600");
}

TEST(Player, EventsOfADroppedMovieAreNotDelivered) {
    Host h;
    h.Load("url=http://127.0.0.1/v.flv");
    h.video->Report("playing");
    h.video->Report("stopped");  // raises "end", queued
    // The movie goes while its "end" is still waiting, so processing events below must not deliver
    // it.
    h.player.SetMovie(h.home.File("leeg.swf"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.events.isEmpty());
}

TEST(Player, TellsTheEnginesNewsAsItsOwnSignals) {
    Host h;
    QStringList heard;
    QObject::connect(&h.player, &Player::stateChanged, [&](const QString& state) { heard << "state " + state; });
    QObject::connect(&h.player, &Player::metadataChanged, [&] { heard << "metadata"; });
    QObject::connect(&h.player, &Player::seeked, [&](double seconds) { heard << QString("seeked %1").arg(seconds); });
    QObject::connect(&h.player, &Player::ended, [&] { heard << "ended"; });
    QObject::connect(&h.player, &Player::error, [&](const QString& message) { heard << "error " + message; });
    // Also the order in which the engine sends its news below; a signal told twice or out of turn
    // fails the comparison.
    const QStringList news{"state playing", "metadata", "seeked 4.5", "state stopped", "ended", "error loading failed"};

    // The engine is made at the first play, for the player movie or for a bare
    // address alike, and a new engine (another factory) is heard as well.
    const QString plays[] = {"player movie", "http://127.0.0.1:9/clip.flv"};
    for (const QString& play : plays) {
        SCOPED_TRACE(play.toStdString());
        h.player.SetVideoFactory([&h] {
            auto fake = std::make_unique<FakeVideo>();
            h.video = fake.get();
            return fake;
        });
        // Cleared so that the check below proves the new factory was used, not that an old engine
        // remained.
        h.video = nullptr;
        heard.clear();
        if (play == "player movie") h.Load("url=http://127.0.0.1/v.flv");
        else h.player.SetMovie(play);
        ASSERT_TRUE(h.video);
        h.video->Report("playing");
        emit h.video->metadataChanged();
        emit h.video->seeked(4.5);
        h.video->Report("stopped");
        emit h.video->ended();
        emit h.video->error("loading failed");
        // No events are processed before this, so the signals must be passed on directly and not
        // queued.
        EXPECT_EQ(heard, news);
    }
}

TEST(Player, TheClockRunsTheMovieAtTwentyFiveFrames) {
    Host h;
    // With an empty address the movie runs without a video, and its logo animation shows the clock
    // at work.
    h.Load("url=");
    auto* movie = static_cast<PlayerMovie*>(h.player.RunningMovie());
    ASSERT_TRUE(WaitFor([&] { return movie->LogoFrame() >= 10; }, 5000));
    h.player.Stop();  // halts the frames
    const int frame = movie->LogoFrame();
    // Five frames' time at 25 per second, enough for a clock that was still running to move the
    // logo on.
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(movie->LogoFrame(), frame);
}

}  // namespace
