// The libmpv engine on its own, playing small FLV files from a temporary
// folder: what it tells by its signals, and when. No sound or video device is used.
#include <gtest/gtest.h>

#include "player/mpv/mpv_video_component.h"
#include "support/temp_home.h"
#include "test_clips.h"

namespace {

class MpvEngine : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Clips().Made()) GTEST_SKIP() << "ffmpeg cannot make clips";
        home_.Write("short.flv", Clips().shortClip);
        home_.Write("long.flv", Clips().longClip);
        home_.Write("garbage.flv", QByteArray(20000, 'x'));
        engine_ = CreateMpvVideoComponent({.audioOutput = "null"});
        VideoComponent* engine = engine_.get();
        QObject::connect(engine, &VideoComponent::stateChanged, [this](const QString& s) { said_ << "state " + s; });
        QObject::connect(engine, &VideoComponent::metadataChanged, [this] { said_ << "metadata"; });
        QObject::connect(engine, &VideoComponent::ended, [this] { said_ << "ended"; });
        QObject::connect(engine, &VideoComponent::error, [this](const QString& m) { said_ << "error " + m; });
        QObject::connect(engine, &VideoComponent::seeked, [this, engine](double seconds) {
            said_ << "seeked";
            seeks_ << seconds;
            playheadsAtSeek_ << engine->Playhead();
        });
    }

    bool Said(const QString& news, int ms = 15000) {
        return WaitFor([&] { return said_.contains(news); }, ms);
    }
    // What was said apart from the length becoming known.
    QStringList SaidBesidesMetadata() const {
        QStringList said = said_;
        said.removeAll("metadata");
        return said;
    }

    TempHome home_;
    QStringList said_;
    QList<double> seeks_;
    QList<double> playheadsAtSeek_;
    std::unique_ptr<VideoComponent> engine_;  // last: it goes before what it tells
};

TEST_F(MpvEngine, ASeekIsToldOnceWhereItLanded) {
    engine_->Load(home_.File("long.flv"));
    ASSERT_TRUE(Said("state playing"));
    WaitFor([] { return false; }, 500);
    EXPECT_TRUE(seeks_.isEmpty()) << "the start of the file is no seek";

    const struct {
        bool paused;
        double target;
    } cases[] = {{false, 5.0}, {false, 1.0}, {true, 3.0}, {true, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 to %2").arg(c.paused ? "paused" : "playing").arg(c.target).toStdString());
        if (c.paused && engine_->IsPlaying()) {
            engine_->Pause();
            ASSERT_TRUE(Said("state paused"));
        }
        const qsizetype before = seeks_.size();
        engine_->Seek(c.target);
        ASSERT_TRUE(WaitFor([&] { return seeks_.size() > before; }, 5000));
        EXPECT_NEAR(seeks_.last(), c.target, 0.05);
        EXPECT_EQ(playheadsAtSeek_.last(), seeks_.last()) << "the playhead agrees when the seek is told";
        WaitFor([] { return false; }, 700);
        EXPECT_EQ(seeks_.size(), before + 1);
        EXPECT_EQ(engine_->IsPlaying(), !c.paused);
    }
    EXPECT_EQ(said_.count("ended"), 0);
    EXPECT_TRUE(said_.filter("error").isEmpty()) << said_.join(", ").toStdString();
}

TEST_F(MpvEngine, TheEndIsToldOnceAndTheRewindAsASeekToTheStart) {
    engine_->Load(home_.File("short.flv"));
    ASSERT_TRUE(Said("ended"));
    WaitFor([] { return false; }, 1500);
    EXPECT_EQ(SaidBesidesMetadata(), (QStringList{"state playing", "state stopped", "ended", "seeked"}));
    EXPECT_EQ(said_.count("metadata"), 1);
    EXPECT_NEAR(engine_->TotalTime(), 2.0, 0.1);
    ASSERT_EQ(seeks_.size(), 1);
    EXPECT_NEAR(seeks_[0], 0.0, 0.05);
    EXPECT_FALSE(engine_->IsPlaying());
}

TEST_F(MpvEngine, WhatCannotBeOpenedIsAnErrorWithTheEnginesReason) {
    const struct {
        QString file;
        QString said;
    } cases[] = {
        {"missing.flv", "error loading failed"},
        {"garbage.flv", "error unrecognized file format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        said_.clear();
        engine_->Load(home_.File(c.file));
        ASSERT_TRUE(WaitFor([&] { return !said_.isEmpty(); }, 10000));
        WaitFor([] { return false; }, 500);
        EXPECT_EQ(said_, QStringList{c.said});
        EXPECT_FALSE(engine_->IsPlaying());
    }
    // The engine plays the next good file as before.
    said_.clear();
    engine_->Load(home_.File("short.flv"));
    EXPECT_TRUE(Said("state playing"));
}

}  // namespace

namespace {

// Whatever path an address took, the engine opens no internal scheme and no
// device: it says so, and plays nothing.
TEST_F(MpvEngine, RefusesEngineInternalAddressesAndDevices) {
    const QString clip = home_.File("short.flv");
    for (const QString& address : {"edl://" + clip + ",0,1", QString("lavfi://testsrc"), QString("av://lavfi:sine"),
                                   QString("memory://abc"), QString("/dev/zero")}) {
        SCOPED_TRACE(address.toStdString());
        said_.clear();
        engine_->Load(address);
        ASSERT_TRUE(WaitFor([&] { return !said_.isEmpty(); }, 3000));
        ASSERT_EQ(said_.size(), 1) << said_.join('|').toStdString();
        EXPECT_TRUE(said_.first().startsWith("error ")) << said_.first().toStdString();
        EXPECT_FALSE(said_.first().contains("Errno"));
        WaitFor([] { return false; }, 300);
        EXPECT_EQ(said_.size(), 1);
        EXPECT_FALSE(engine_->IsPlaying());
    }
    // The user's own file still plays.
    said_.clear();
    engine_->Load(clip);
    EXPECT_TRUE(Said("state playing"));
}

// A source handed over before the end: the engine goes on to it by itself,
// tells the end, keeps the last picture, and the next Open of it takes it over.
TEST_F(MpvEngine, APreloadedSourceFollowsWithoutAGap) {
    engine_->Load(home_.File("short.flv"));
    ASSERT_TRUE(Said("state playing"));
    const MediaSource next{home_.File("long.flv"), {}, 0};
    engine_->Preload(next);
    ASSERT_TRUE(Said("ended"));
    EXPECT_TRUE(engine_->HasFrame());
    said_.clear();
    engine_->Load(QString());  // the player drops its movie between the two
    engine_->Open(next);
    EXPECT_TRUE(engine_->HasFrame());  // the last picture stays until the next one
    ASSERT_TRUE(Said("state playing"));
    EXPECT_FALSE(said_.join('|').contains("error")) << said_.join('|').toStdString();
    EXPECT_GT(engine_->TotalTime(), 2.0);  // the long clip is what plays
}

}  // namespace
