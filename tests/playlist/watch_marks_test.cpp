// New, watched and part-way marks by address: what plays changes them, they
// survive a restart, and the file stays bounded.
#include "playlist/watch_marks.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

using State = WatchMarks::State;

// The inner block ends the life of the first WatchMarks before the second is built, so whatever
// the second one knows can only have come from the file.
TEST(WatchMarks, PlayingChangesTheMarksAndTheySurviveARestart) {
    TempHome home;
    const QString file = home.File("marks.ini");
    {
        WatchMarks marks(file);
        marks.MarkNew({"http://v/new", "http://v/played", "http://v/half", "http://v/end", "http://v/told"});
        marks.Played("http://v/played", 0, 0);     // started: no longer new, nothing else
        marks.Played("http://v/half", 30, 120);    // left a quarter in
        marks.Played("http://v/end", 110, 120);    // past 90 %: watched
        marks.MarkWatched("http://v/told");
        // Taking back "watched" leads to no mark at all and does not bring back the "new" the
        // address began with.
        marks.MarkUnwatched("http://v/told");
        marks.MarkWatched("http://v/other");
        marks.Played("http://v/other", 5, 120);    // watching again does not undo it
    }
    // A quarter is 30 / 120 = 0.25. The share belongs to the part-way state only: the address
    // played to 110 of 120 is watched and reports 0.
    const WatchMarks marks(file);
    const struct {
        const char* address;
        State state;
        double share;
    } cases[] = {
        {"http://v/new", State::New, 0},        {"http://v/played", State::None, 0},
        {"http://v/half", State::PartWay, 0.25}, {"http://v/end", State::Watched, 0},
        {"http://v/told", State::None, 0},      {"http://v/other", State::Watched, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(marks.Of(c.address).state, c.state);
        EXPECT_DOUBLE_EQ(marks.Of(c.address).share, c.share);
    }
    // Addresses without a mark get no line, so "played" and "told" are gone. A part-way mark is
    // stored as its share with three decimals.
    EXPECT_EQ(home.Read("marks.ini"), "new http://v/new\n0.250 http://v/half\nwatched http://v/end\n"
                                      "watched http://v/other\n");
}

TEST(WatchMarks, TheOldestGoPastTheLimit) {
    TempHome home;
    WatchMarks marks(home.File("marks.ini"));
    QList<QString> addresses;
    // Numbers 0 to kLimit + 4 are five too many, so 0 to 4 must go and 5 is the oldest one kept.
    for (int i = 0; i < WatchMarks::kLimit + 5; ++i) addresses << "http://v/" + QString::number(i);
    marks.MarkNew(addresses);
    const WatchMarks read(home.File("marks.ini"));
    EXPECT_FALSE(read.IsNew("http://v/4"));
    EXPECT_TRUE(read.IsNew("http://v/5"));
    EXPECT_TRUE(read.IsNew("http://v/" + QString::number(WatchMarks::kLimit + 4)));
    // One line for each mark, so the file is held to the limit along with the marks in memory.
    EXPECT_EQ(home.Read("marks.ini").count('\n'), WatchMarks::kLimit);
}

}  // namespace
