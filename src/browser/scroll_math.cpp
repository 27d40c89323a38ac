/*
 * Converts between list position and scroll thumb position in whole numbers.
 */
#include "browser/scroll_math.h"

namespace ScrollMath {

int ThumbTop(int trackHeight, int first, int last) {
    // Adding 1 keeps the divisor above zero when last is 0. Track 200, first 5, last 9: 2 * 50 =
    // 100.
    return (trackHeight / 100) * (first * 100 / (last + 1));
}

int DragEntry(int* y, int trackHeight, int thumbHeight, int last) {
    const int half = thumbHeight / 2;
    if (*y < half) *y = half;
    if (*y > trackHeight - half) *y = trackHeight - half;
    const int step = trackHeight / 40;
    int c = 0;
    for (int i = 0; i <= 40; ++i)
        if (step * i < *y) c = i;
    // Track 200, last 99, y 100: step is 5, c is 19, so e = 250 * 19 / 100 = 47.
    int e = ((last + 1) * 100 / 40) * c / 100;
    if (e > last) e = last;
    return e;
}

}  // namespace ScrollMath
