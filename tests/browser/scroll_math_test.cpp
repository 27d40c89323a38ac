#include "browser/scroll_math.h"

#include <gtest/gtest.h>

namespace {

TEST(ScrollMath, ThumbTop) {
    const struct {
        int height, first, last, top;
    } cases[] = {
        {305, 1, 18, 15}, {305, 9, 18, 141}, {305, 18, 18, 282}, {305, 0, 18, 0},
        {99, 18, 18, 0},  // a track under 100 px keeps the thumb at the top
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrollMath::ThumbTop(c.height, c.first, c.last), c.top) << c.height << " " << c.first;
}

TEST(ScrollMath, DragEntry) {
    const struct {
        int y, height, thumb, last, entry, clampedY;
    } cases[] = {
        {150, 305, 9, 18, 9, 150},
        {300, 305, 9, 18, 18, 300},
        {2, 305, 9, 18, 0, 4},      // the thumb stays inside the track
        {400, 305, 9, 18, 18, 301},
        {0, 305, 9, 18, 0, 4},
        {5, 30, 3, 18, 18, 5},      // under 40 px the step is 0: every drag jumps to the end
        {50, 80, 10, 18, 11, 50},
    };
    for (const auto& c : cases) {
        int y = c.y;
        EXPECT_EQ(ScrollMath::DragEntry(&y, c.height, c.thumb, c.last), c.entry) << c.y << " on " << c.height;
        EXPECT_EQ(y, c.clampedY) << c.y << " on " << c.height;
    }
}

}  // namespace
