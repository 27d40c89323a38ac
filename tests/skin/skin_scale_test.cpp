// Skins on a screen of twice the device pixels (this program runs with
// QT_SCALE_FACTOR=2): the same layout, drawn from the sharp twins.
#include "app/main_window.h"
#include "skin/skin_picture.h"
#include "support/skin_fixture.h"
#include "support/temp_home.h"
#include "support/window_parts.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>
#include <set>

namespace {

// Set before the test program makes its application.
const bool scaledScreen = qputenv("QT_SCALE_FACTOR", "2");

QImage Halves(QSize size, QRgb left, QRgb right) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(left);
    QPainter(&image).fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), QColor(right));
    return image;
}

// Every colour of the picture, as RGB.
std::set<QRgb> Colours(const QImage& image) {
    std::set<QRgb> colours;
    const QImage plain = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) colours.insert(plain.pixel(x, y));
    return colours;
}

TEST(PictureForRatio, TheNearestLargerPictureScaledSmoothly) {
    // The halves meet between device pixels at 1.25 and 1.5.
    const QImage plain = Halves({10, 6}, qRgb(255, 0, 0), qRgb(0, 0, 255));
    const QImage sharp = Halves({20, 12}, qRgb(0, 255, 0), qRgb(0, 0, 255));
    const struct {
        qreal ratio;
        bool withSharp;
        QSize size;
        QRgb leftColour;  // what the left half shows
        bool smoothed;    // colours between the two halves appear
    } cases[] = {
        {1, true, {10, 6}, qRgb(255, 0, 0), false},
        {2, true, {20, 12}, qRgb(0, 255, 0), false},
        {1.5, true, {15, 9}, qRgb(0, 255, 0), true},
        {1.25, true, {13, 8}, qRgb(0, 255, 0), true},
        {1.5, false, {15, 9}, qRgb(255, 0, 0), true},
        {2, false, {20, 12}, qRgb(255, 0, 0), true},
    };
    for (const auto& c : cases) {
        const QImage shown = PictureForRatio(plain, c.withSharp ? sharp : QImage(), c.ratio);
        EXPECT_EQ(shown.size(), c.size) << c.ratio;
        EXPECT_EQ(shown.devicePixelRatio(), c.ratio);
        EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(10, 6)) << c.ratio;
        EXPECT_EQ(shown.pixel(0, 0) | 0xff000000, c.leftColour) << c.ratio;
        EXPECT_EQ(Colours(shown).size() > 2, c.smoothed) << c.ratio << " " << c.withSharp;
    }
}

struct ScaledHome : TempHome {
    explicit ScaledHome(const SkinFixture& skin) {
        QDir().mkpath(File("skins"));
        if (!skin.Write(File("skins/metal.tsz"))) qFatal("cannot write the fixture package");
    }
};

TEST(SharpSkin, TwinsAreDrawnPixelForPixelAtTwiceTheScale) {
    SkinFixture skin;
    const QImage sharpPlay = Halves({16, 12}, qRgb(0, 200, 0), qRgb(200, 0, 200));
    QImage sharpWindow = SkinFixture::WindowPicture().scaled(120, 80);
    QPainter(&sharpWindow).fillRect(4, 4, 112, 72, QColor(0x30, 0x60, 0x90));
    skin.add = {{"play1@2x.bmp", SkinFixture::Bmp(sharpPlay)}, {"skin@2x.bmp", SkinFixture::Bmp(sharpWindow)}};
    ScaledHome home(skin);
    MainWindow form({}, home.Dir());
    form.show();
    ASSERT_TRUE(scaledScreen);
    ASSERT_EQ(form.devicePixelRatioF(), 2);
    // Layout and outline are the plain skin's, whatever the screen.
    EXPECT_EQ(form.size(), QSize(60, 40));
    EXPECT_EQ(Part<QWidget>(form, "playPanel").geometry(), QRect(2, 24, 8, 6));
    EXPECT_EQ(form.mask(), QRegion(2, 2, 56, 36));

    SkinPicture& play = Part<SkinPicture>(form, "play1");
    const QImage drawn = play.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(drawn.size(), QSize(16, 12));
    EXPECT_EQ(drawn, sharpPlay.convertToFormat(QImage::Format_RGB32));

    // The window picture too; no pixel of the key shows anywhere.
    const QImage window = Part<SkinPicture>(form, "windowPicture").grab().toImage();
    EXPECT_EQ(window.size(), QSize(120, 80));
    EXPECT_EQ(window.pixel(60, 40), qRgb(0x30, 0x60, 0x90));
    int keyPixels = 0;
    const QImage whole = form.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            keyPixels += qAlpha(whole.pixel(x, y)) == 255 && (whole.pixel(x, y) & 0xffffff) == (SkinFixture::kKey & 0xffffff);
    EXPECT_EQ(keyPixels, 0);
}

TEST(SharpSkin, APackageWithoutTwinsIsScaledSmoothly) {
    SkinFixture skin;
    skin.replace = {{"stop1.bmp", SkinFixture::Bmp(Halves({8, 6}, qRgb(255, 0, 0), qRgb(0, 0, 255)))}};
    ScaledHome home(skin);
    MainWindow form({}, home.Dir());
    form.show();
    const QImage drawn = Part<SkinPicture>(form, "stop1").grab().toImage();
    EXPECT_EQ(drawn.size(), QSize(16, 12));
    // Blocky doubling would keep the two colours alone; the smooth scale
    // blends them where they meet.
    EXPECT_GT(Colours(drawn).size(), 2u);
    EXPECT_EQ(drawn.pixel(0, 0) | 0xff000000, qRgb(255, 0, 0));
}

}  // namespace
