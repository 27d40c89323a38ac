// The small pieces behind the everyday controls: the volume, the keys, the
// play order and the places kept for resuming.
#include "playback/play_order.h"
#include "playback/player_keys.h"
#include "playback/resume_store.h"
#include "playback/volume_control.h"

#include <QFile>
#include <algorithm>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A step is 5 points and the level begins at 100: three steps down give 85, and ten up would give
// 135 but stop at 130. The changed signal is counted to show that it follows real changes, not
// calls.
TEST(VolumeControl, StepsClampAndMuteKeepsTheLevel) {
    VolumeControl volume;
    int changes = 0;
    QObject::connect(&volume, &VolumeControl::changed, [&] { ++changes; });
    volume.Step(-3);
    EXPECT_EQ(volume.Level(), 85);
    volume.Step(10);
    EXPECT_EQ(volume.Level(), 130);  // the engine's amplification is the ceiling
    volume.Step(1);
    EXPECT_EQ(changes, 2);  // no change at the ceiling, no news
    volume.SetLevel(-20);
    EXPECT_EQ(volume.Level(), 0);
    volume.SetLevel(40);
    volume.ToggleMute();
    EXPECT_TRUE(volume.Muted());
    EXPECT_EQ(volume.Level(), 40);
    // Level and Audible part ways while muted: the level stays at 40 for the time the sound
    // returns, and what is heard is 0.
    EXPECT_EQ(volume.Audible(), 0);
    // A step brings the sound back, from the level it had.
    volume.Step(1);
    EXPECT_FALSE(volume.Muted());
    EXPECT_EQ(volume.Audible(), 45);
    // Unmuting at an end is news even though the level stays.
    volume.SetLevel(130);
    volume.SetMuted(true);
    // Taken after muting, so the difference counts the step alone.
    const int before = changes;
    volume.Step(1);
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(volume.Audible(), 130);
}

// The last index, 49 of 50, has no follower. With nothing playing, given as -1, the answer is
// nothing and not the first entry, and an empty list gives nothing as well.
TEST(PlayOrder, NextByIndexAndNothingAfterTheLast) {
    const struct {
        int playing, count;
        std::optional<int> next;
    } cases[] = {{0, 50, 1}, {48, 50, 49}, {49, 50, std::nullopt}, {-1, 50, std::nullopt}, {0, 0, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(PlayOrder::Next(c.playing, c.count), c.next) << c.playing << "/" << c.count;
}

// Three entries starting at index 1, in list order. After and Before only answer, and MoveTo moves
// the route; that is why After can be asked twice at entry 2, once without and once with repeat.
// Before does not go round: at entry 0 it gives nothing.
TEST(PlayRoute, ByIndexTheFirstFollowsTheLastOnlyWhenTheListRepeats) {
    PlayRoute route(7);
    route.Start(3, 1, false);
    EXPECT_EQ(route.After(false), 2);
    route.MoveTo(2);
    EXPECT_EQ(route.After(false), std::nullopt);
    EXPECT_EQ(route.After(true), 0);
    EXPECT_EQ(route.Before(), 1);
    route.MoveTo(0);
    EXPECT_EQ(route.Before(), std::nullopt);
}

TEST(PlayRoute, ShuffledEachEntryOnceARoundBeforeAnyAgain) {
    for (const unsigned seed : {1u, 2u, 3u, 42u}) {
        PlayRoute route(seed);
        route.Start(6, 4, true);
        // The entry that Start was given counts as the first of the first round, so the list
        // begins with it.
        QList<int> played{4};
        // Two rounds and a bit: each round holds every entry once.
        for (int n = 1; n < 14; ++n) {
            // At this point n entries have been played, so n of 6 or 12 means a round has just
            // been completed. Asking with repeat must not move the route or change the next entry,
            // because After(false) below is asked from the same place and compared with this
            // answer.
            const std::optional<int> next = route.After(true);
            ASSERT_TRUE(next.has_value());
            // The round's last entry does not play twice in a row.
            EXPECT_NE(*next, played.last()) << seed;
            // Without repeat nothing follows a round's last entry.
            EXPECT_EQ(route.After(false), n % 6 != 0 ? next : std::nullopt) << n;
            route.MoveTo(*next);
            played << *next;
        }
        // The 14 plays split into indexes 0 to 5, 6 to 11 and the first two of a third round.
        // Sorting a full round must give each entry exactly once.
        for (int round = 0; round < 2; ++round) {
            QList<int> entries = played.mid(round * 6, 6);
            std::sort(entries.begin(), entries.end());
            EXPECT_EQ(entries, (QList<int>{0, 1, 2, 3, 4, 5})) << seed << " round " << round;
        }
        // Back goes the way it came.
        EXPECT_EQ(route.Before(), played[played.size() - 2]);
    }
}

// Turning shuffle on puts the playing entry first in the round, so the other three still follow
// it. Turning it off goes on in list order from whatever plays by then, not from where shuffling
// began.
TEST(PlayRoute, ShuffleOnAndOffKeepsTheEntryPlaying) {
    PlayRoute route(5);
    route.Start(4, 2, false);
    route.SetShuffled(true);
    EXPECT_TRUE(route.Shuffled());
    EXPECT_EQ(route.Round().first(), 2);
    EXPECT_EQ(route.Round().size(), 4);
    // The optional can be read without a check because the route stands on the first of four
    // entries, so one follows even without repeat.
    route.MoveTo(*route.After(false));
    const int playing = route.Round()[1];
    route.SetShuffled(false);
    // If entry 3 is playing, the next one is 0, which is why this asks with repeat.
    EXPECT_EQ(route.After(true), (playing + 1) % 4);
}

// Each name must read back as its own mode. Reading ignores letter case and surrounding blanks,
// and an unknown name gives Off.
TEST(RepeatMode, NamesAsTheSettingsKeepThem) {
    for (const RepeatMode mode : {RepeatMode::Off, RepeatMode::One, RepeatMode::All})
        EXPECT_EQ(RepeatModeNamed(RepeatModeName(mode)), mode);
    EXPECT_EQ(RepeatModeNamed(" ALL "), RepeatMode::All);
    EXPECT_EQ(RepeatModeNamed("sometimes"), RepeatMode::Off);
}

// Modifiers count: Ctrl+M is not Mute and plain Q does not quit. The keypad flag is left out of
// account, so Shift+Left from the keypad still seeks back 60. Return depends on onVideo and gives
// no command elsewhere.
TEST(PlayerKeys, TheCommonPlayersKeys) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool onVideo;
        PlayerCommand command;
    } cases[] = {
        {Qt::Key_Space, Qt::NoModifier, false, PlayerCommand::PlayPause},
        {Qt::Key_Left, Qt::NoModifier, false, PlayerCommand::SeekBack5},
        {Qt::Key_Right, Qt::ShiftModifier, false, PlayerCommand::SeekForward60},
        {Qt::Key_Left, Qt::ShiftModifier | Qt::KeypadModifier, false, PlayerCommand::SeekBack60},
        {Qt::Key_Comma, Qt::NoModifier, false, PlayerCommand::SkipBack10},
        {Qt::Key_Period, Qt::NoModifier, false, PlayerCommand::SkipForward5},
        {Qt::Key_Up, Qt::NoModifier, false, PlayerCommand::VolumeUp},
        {Qt::Key_9, Qt::NoModifier, false, PlayerCommand::VolumeDown},
        {Qt::Key_0, Qt::NoModifier, false, PlayerCommand::VolumeUp},
        {Qt::Key_M, Qt::NoModifier, false, PlayerCommand::Mute},
        {Qt::Key_F, Qt::NoModifier, false, PlayerCommand::ToggleFullscreen},
        {Qt::Key_L, Qt::ShiftModifier, false, PlayerCommand::CycleRepeat},
        {Qt::Key_R, Qt::NoModifier, false, PlayerCommand::ToggleShuffle},
        {Qt::Key_F11, Qt::NoModifier, false, PlayerCommand::ToggleFullscreen},
        {Qt::Key_Return, Qt::NoModifier, true, PlayerCommand::ToggleFullscreen},
        {Qt::Key_Return, Qt::NoModifier, false, PlayerCommand::None},
        {Qt::Key_Escape, Qt::NoModifier, false, PlayerCommand::LeaveFullscreen},
        {Qt::Key_Q, Qt::ControlModifier, false, PlayerCommand::Quit},
        {Qt::Key_Q, Qt::NoModifier, false, PlayerCommand::None},
        {Qt::Key_N, Qt::NoModifier, false, PlayerCommand::Next},
        {Qt::Key_P, Qt::NoModifier, false, PlayerCommand::Previous},
        {Qt::Key_MediaNext, Qt::NoModifier, false, PlayerCommand::Next},
        {Qt::Key_M, Qt::ControlModifier, false, PlayerCommand::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerKey(c.key, c.modifiers, c.onVideo), c.command) << QKeySequence(c.key).toString().toStdString();
    // KeyOf goes the other way, from a command to its key sequence.
    EXPECT_EQ(KeyOf(PlayerCommand::Quit), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(KeyOf(PlayerCommand::SeekForward60), QKeySequence("Shift+Right"));
    EXPECT_EQ(ListKey(Qt::Key_PageDown, Qt::NoModifier), ListCommand::PageDown);
    EXPECT_EQ(ListKey(Qt::Key_Backspace, Qt::NoModifier), ListCommand::Back);
    EXPECT_EQ(ListKey(Qt::Key_Down, Qt::ShiftModifier), ListCommand::None);
}

// Each test gets a fresh folder, and so its own file. A second store opened on File() shows what
// was really saved, apart from what the first holds in memory.
class ResumeStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString File() const { return dir.filePath("resume.ini"); }
};

// Places come back as whole seconds, so 149.6 gives 149, and 0 means from the start. The last 5 %
// of 300 seconds begin at 285, so 286 is not resumed.
TEST_F(ResumeStoreTest, LongVideosAreResumedShortOnesAndEndsAreNot) {
    const struct {
        double position, duration;
        double startAt;
    } cases[] = {
        {149.6, 300, 149},   // 2:29 into five minutes
        {149, 170, 0},       // three minutes or less: from the start
        {286, 300, 0},       // within the last 5 %
        {0.4, 300, 0},       // hardly begun
        {std::nan(""), 300, 0},
        {100, std::nan(""), 0},
    };
    for (const auto& c : cases) {
        // All cases share one file and one address, so a place that is not worth keeping must also
        // remove the older one: the 149 from the first case has to be gone in the second.
        ResumeStore store(File());
        store.Remember("http://clips/a", c.position, c.duration);
        EXPECT_EQ(store.StartAt("http://clips/a"), c.startAt) << c.position << "/" << c.duration;
        // The first store still exists here, so Remember itself must have saved the place, not the
        // store's destruction.
        EXPECT_EQ(ResumeStore(File()).StartAt("http://clips/a"), c.startAt) << "read again";
    }
}

TEST_F(ResumeStoreTest, ANewPlaceReplacesTheOldAndTheEndForgetsIt) {
    ResumeStore store(File());
    // The blank in this address checks that it is read back whole from the file.
    store.Remember("/v/a b.flv", 200, 600);
    store.Remember("/v/c.flv", 300, 600);
    store.Remember("/v/a b.flv", 250, 600);
    EXPECT_EQ(store.StartAt("/v/a b.flv"), 250);
    EXPECT_EQ(store.StartAt("/v/c.flv"), 300);
    store.Remember("/v/c.flv", 600, 600);
    EXPECT_EQ(ResumeStore(File()).StartAt("/v/c.flv"), 0);
    EXPECT_EQ(ResumeStore(File()).StartAt("/v/a b.flv"), 250);
}

TEST_F(ResumeStoreTest, OnlyTheLastTwoHundredAreKeptAndBadLinesAreSkipped) {
    {
        ResumeStore store(File());
        for (int i = 0; i < 205; ++i) store.Remember(QString("http://v/%1").arg(i), 60 + i, 1000);
        // An address with a line break is not kept and takes no one's slot; if it did, entry 5
        // would be pushed out and the count of lines would not fit.
        store.Remember("http://v/bad\nline", 60, 1000);
    }
    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), ResumeStore::kLimit);
    file.close();
    ResumeStore again(File());
    // Of the entries 0 to 204, the last 200 are 5 to 204, so 4 is the newest one dropped. Entry i
    // was stored at 60 + i seconds, which gives 65 for entry 5 and 264 for entry 204.
    EXPECT_EQ(again.StartAt("http://v/4"), 0);
    EXPECT_EQ(again.StartAt("http://v/5"), 65);
    EXPECT_EQ(again.StartAt("http://v/204"), 264);
    // A damaged file gives what it can.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A good line is a place, a blank and an address. The line without a place, the negative place
    // and the bytes that are not UTF-8 must not stop the line with 77 from being read.
    file.write("garbage\n-5 http://v/x\n77 http://v/y\n\xff\xfe\n");
    file.close();
    EXPECT_EQ(ResumeStore(File()).StartAt("http://v/y"), 77);
    EXPECT_EQ(ResumeStore(File()).StartAt("http://v/x"), 0);
}

}  // namespace
