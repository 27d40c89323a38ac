// The player control with the player movie on the real libmpv engine, playing
// small FLV clips from a loopback HTTP server. No sound or video device is used.
#include <QPainter>
#include <gtest/gtest.h>

#include "loopback_server.h"
#include "player/movie/write_player_movie.h"
#include "player/mpv/mpv_video_component.h"
#include "player/player.h"
#include "playback/player_movie.h"
#include "support/temp_home.h"
#include "test_clips.h"

namespace {

// Joins the real parts: the loopback server feeds the engine, the engine feeds the player movie,
// and events_ collects the names of the commands that the movie raises.
class MpvPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Clips().Made()) GTEST_SKIP() << "ffmpeg cannot make clips";
        ASSERT_TRUE(server_.isListening());
        server_.Serve("/short.flv", Clips().shortClip);
        server_.Serve("/long.flv", Clips().longClip);
        server_.Serve("/garbage.flv", QByteArray(20000, 'x'));
        // The first 100 bytes keep the start of a real clip but not enough to play.
        server_.Serve("/truncated.flv", Clips().shortClip.left(100));
        WritePlayerMovie(home_.Dir());
        InstallPlayerMovie(player_);
        // The factory has to be set before the first Play, since the player makes its engine from
        // it.
        player_.SetVideoFactory([] { return CreateMpvVideoComponent({.audioOutput = "null"}); });
        player_.resize(579, 322);
        QObject::connect(&player_, &Player::FSCommand,
                         [this](const QString& command, const QString&) { events_ << command; });
    }

    // The variables go in first, so they are there when the movie starts. The address is not
    // percent-encoded, which works as long as it contains no "&" or "%" of its own.
    void Play(const QString& url) {
        player_.SetFlashVars("url=" + url + "&titel=Test%20clip");
        player_.SetMovie(home_.File("player.swf"));
    }
    QString Var(const char* name) const { return player_.GetVariable(name); }
    // Asks the movie's own variable, not the engine, so it also shows that the engine's state has
    // reached the movie.
    bool Playing() const { return Var("statez") == "playing"; }

    TempHome home_;
    LoopbackServer server_;
    Player player_;
    QStringList events_;
};

TEST_F(MpvPlayer, StatusFieldsAdvanceWhilePlaying) {
    Play(server_.Url("/long.flv"));
    ASSERT_TRUE(WaitFor([&] { return Var("controls.pctlbl.text").toInt() >= 10; }, 15000))
        << Var("controls.timelbl.text").toStdString();
    EXPECT_TRUE(Var("controls.timelbl.text").endsWith(" / 00:00:08"))
        << Var("controls.timelbl.text").toStdString();
    // Has a wait of its own, as this field may fill later than the one above.
    EXPECT_TRUE(WaitFor([&] { return Var("controls.pctlbl2.text") == "100"; }, 5000))
        << Var("controls.pctlbl2.text").toStdString();
    EXPECT_GT(server_.requests, 0);

    // The picture is the test pattern, not a black or empty frame.
    VideoComponent* video = player_.Video();
    ASSERT_TRUE(video->HasFrame());
    EXPECT_EQ(video->VideoSize(), QSize(160, 90));
    const QImage frame = video->Frame(QSize(160, 90));
    ASSERT_EQ(frame.size(), QSize(160, 90));
    qint64 gray = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) gray += qGray(frame.pixel(x, y));
    // The sum is divided by the 14400 pixels; a black frame would give 0 and a white one 255.
    EXPECT_GT(gray / (160 * 90), 80);  // mostly bright colour bars
    EXPECT_EQ(qAlpha(frame.pixel(0, 0)), 255);
    // Opaque in memory as well, where pixel() cannot look: drawn on a
    // translucent window, a zero byte would let the desktop show through.
    QImage window(frame.size(), QImage::Format_ARGB32_Premultiplied);
    // Starting from clear pixels, drawing leaves alpha 255 only where the frame itself is opaque.
    window.fill(Qt::transparent);
    // The painter is a temporary, so it has finished with the image before the loop below reads
    // it.
    QPainter(&window).drawImage(0, 0, frame);
    int seeThrough = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) seeThrough += qAlpha(window.pixel(x, y)) != 255;
    EXPECT_EQ(seeThrough, 0);
    EXPECT_EQ(events_, QStringList());
}

TEST_F(MpvPlayer, SeeksMoveThePlayhead) {
    Play(server_.Url("/long.flv"));
    ASSERT_TRUE(WaitFor([&] { return Playing(); }, 15000));
    VideoComponent* video = player_.Video();
    // The value is a percentage: 50 of the 8-second clip is the fourth second. The check below
    // starts at 3.9 to allow for a landing slightly before it.
    player_.SetVariable("cmdSeek", "50");
    ASSERT_TRUE(WaitFor([&] { return video->Playhead() >= 3.9; }, 5000)) << video->Playhead();
    EXPECT_LT(video->Playhead(), 7);
    // Ten seconds back from about four: the start, not ten seconds before the end.
    player_.SetVariable("cmdSkip5bw", "1");
    // The bound is above zero because the clip plays on after the jump.
    ASSERT_TRUE(WaitFor([&] { return video->Playhead() < 1.5; }, 5000)) << video->Playhead();
    EXPECT_EQ(events_, QStringList());
}

TEST_F(MpvPlayer, TheEndRaisesOneEndAndRewinds) {
    Play(server_.Url("/short.flv"));
    ASSERT_TRUE(WaitFor([&] { return events_.contains("end"); }, 15000));
    // Keeps events running after the first "end", so that a second one would be caught.
    WaitFor([] { return false; }, 1500);
    EXPECT_EQ(events_, QStringList{"end"});
    EXPECT_LT(player_.Video()->Playhead(), 0.5);
    EXPECT_FALSE(player_.Video()->IsPlaying());
}

TEST_F(MpvPlayer, StopRaisesNoEnd) {
    Play(server_.Url("/short.flv"));
    ASSERT_TRUE(WaitFor([&] { return Playing(); }, 15000));
    player_.SetVariable("cmdStop", "1");
    // Longer than the 2-second clip, so a clip that had played on would have reached its end by
    // now.
    WaitFor([] { return false; }, 3000);
    EXPECT_EQ(events_, QStringList());
    EXPECT_LT(player_.Video()->Playhead(), 0.5);
}

TEST_F(MpvPlayer, WhatCannotBeOpenedMovesOnThroughTheWatchdog) {
    // In order: a 404 answer, bytes that are no video, a clip cut short, and a port where no
    // server is expected to listen.
    const QString cases[] = {
        server_.Url("/missing.flv"),   server_.Url("/garbage.flv"), server_.Url("/truncated.flv"),
        "http://127.0.0.1:1/none.flv",
    };
    for (const QString& url : cases) {
        SCOPED_TRACE(url.toStdString());
        events_.clear();
        Play(url);
        player_.Stop();  // the test steps the frames itself
        // Gives the engine time to fail before the frames are counted.
        WaitFor([] { return false; }, 1000);
        // At 25 frames per second, 260 frames are 10.4 seconds of movie time, stepped here without
        // waiting for them.
        for (int frame = 0; frame < 260; ++frame) {
            player_.AdvanceFrame();
            // Commands from the movie are queued, so they reach events_ only when events are
            // processed.
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(events_, QStringList{"end"});
        EXPECT_FALSE(Playing());
        EXPECT_EQ(Var("controls.timelbl.text"), "00:00:00 / 00:00:00");
    }
}

}  // namespace
