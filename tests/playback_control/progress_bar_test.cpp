#include "playback/progress_bar.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressBar, Arithmetic) {
    // A 404-pixel bar, 50 % played, 75 % loaded, a handle 4 wide.
    const BarParts parts = BarFor(75, PlayedWidth(50, 404), 404, 4);
    EXPECT_EQ(parts.loadedWidth, 303);
    EXPECT_EQ(parts.playedWidth, 202);
    EXPECT_EQ(parts.scrubLeft, 200);

    const struct {
        int x, length, percent;
    } releases[] = {{101, 404, 25}, {0, 404, 0}, {403, 404, 99}, {500, 404, 123}, {-3, 404, 0}, {10, 0, 0}};
    for (const auto& r : releases) EXPECT_EQ(SeekPercent(r.x, r.length), r.percent) << r.x;
    EXPECT_EQ(PlayedWidth(33, 100), 33);
    EXPECT_EQ(PlayedWidth(1, 99), 0);
}

QImage Filled(int w, int h, QRgb color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// At a device pixel ratio: the pictures as a scaled screen gets them.
QImage Filled(int w, int h, QRgb color, qreal ratio) {
    QImage image = Filled(int(w * ratio), int(h * ratio), color);
    image.setDevicePixelRatio(ratio);
    return image;
}

TEST(ProgressBar, DrawsEmptyLoadedPlayedAndHandle) {
    const QRgb empty = 0xff000000, loaded = 0xff0000ff, played = 0xff00ff00, handle = 0xffff0000;
    // The same bar in logical pixels on a plain screen and on finer ones,
    // where it is drawn in the device's own pixels.
    for (const qreal ratio : {1.0, 2.0, 1.5}) {
        const QImage bar = DrawProgressBar(Filled(40, 4, empty, ratio), Filled(40, 4, loaded, ratio),
                                           Filled(40, 4, played, ratio), Filled(4, 4, handle, ratio), 75, 10);
        ASSERT_EQ(bar.size(), QSize(40, 4) * ratio) << ratio;
        EXPECT_EQ(bar.devicePixelRatio(), ratio);
        const struct {
            int x;
            QRgb color;
        } samples[] = {{0, played}, {7, played}, {8, handle}, {11, handle}, {12, loaded}, {29, loaded}, {30, empty}, {39, empty}};
        for (const auto& s : samples) EXPECT_EQ(bar.pixel(int(s.x * ratio), 2), s.color) << s.x << " at " << ratio;
    }

    // Nothing played or loaded: the handle hangs half off the left edge.
    const QImage start = DrawProgressBar(Filled(40, 4, empty), Filled(40, 4, loaded), Filled(40, 4, played),
                                         Filled(4, 4, handle), 0, 0);
    EXPECT_EQ(start.pixel(1, 0), handle);
    EXPECT_EQ(start.pixel(2, 0), empty);
}

}  // namespace
