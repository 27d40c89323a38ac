// A window that moves between a plain screen and one of twice the device
// pixels (two offscreen screens, this program's own: the screens are set once
// for a whole process). The skin is read where the window starts, on the plain
// screen; its sharp twins are made only when the finer screen draws them.
#include "app/main_window.h"
#include "playback/player_panel.h"
#include "skin/skin_picture.h"
#include "support/process_events_until.h"
#include "support/skin_fixture.h"
#include "support/temp_home.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Set before the test program makes its application.
const bool twoScreens = qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TWO_SCREENS_CONFIG);

QImage Halves(QSize size, QRgb left, QRgb right) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(left);
    QPainter(&image).fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), QColor(right));
    return image;
}

QImage Solid(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage Drawn(QWidget& part) { return part.grab().toImage().convertToFormat(QImage::Format_RGB32); }

struct Home : TempHome {
    explicit Home(const SkinFixture& skin) {
        QDir().mkpath(File("skins"));
        if (!skin.Write(File("skins/metal.tsz"))) qFatal("cannot write the fixture package");
    }
};

// Moves the window onto the screen of that name (two_screens.json) and waits
// until it is there.
bool MoveTo(QWidget& window, const QString& name) {
    QScreen* screen = nullptr;
    for (QScreen* s : QApplication::screens()) screen = s->name() == name ? s : screen;
    if (!screen) return false;
    window.move(screen->geometry().topLeft() + QPoint(20, 20));
    return ProcessEventsUntil([&] { return window.screen() == screen; });
}

TEST(SkinScreens, TwinsAreMadeWhenAFinerScreenFirstDrawsThem) {
    ASSERT_TRUE(twoScreens);
    ASSERT_EQ(QApplication::screens().size(), 2);
    SkinFixture skin;
    const QImage sharpPlay = Halves({16, 12}, qRgb(0, 200, 0), qRgb(200, 0, 200));
    QImage sharpWindow = SkinFixture::WindowPicture().scaled(120, 80);
    QPainter(&sharpWindow).fillRect(4, 4, 112, 72, QColor(0x30, 0x60, 0x90));
    QImage sharpFolded = sharpWindow;
    QPainter(&sharpFolded).fillRect(4, 4, 112, 72, QColor(0x90, 0x30, 0x60));
    skin.add = {{"play1@2x.bmp", SkinFixture::Bmp(sharpPlay)},
                {"skin@2x.bmp", SkinFixture::Bmp(sharpWindow)},
                {"skin2@2x.bmp", SkinFixture::Bmp(sharpFolded)},
                {"scrollbar@2x.bmp", SkinFixture::Bmp(Solid({6, 60}, qRgb(210, 30, 30)))},
                {"progbarfull@2x.bmp", SkinFixture::Bmp(Solid({60, 6}, qRgb(30, 30, 210)))}};
    Home home(skin);
    MainWindow form({}, home.Dir());
    form.show();
    ASSERT_TRUE(MoveTo(form, "plain"));
    ASSERT_EQ(form.devicePixelRatioF(), 1);

    // Read on the plain screen: the twins are there to be made, none is made.
    SkinPicture& play = Part<SkinPicture>(form, "play1");
    SkinPicture& window = Part<SkinPicture>(form, "windowPicture");
    SkinPicture& scrollbar = Part<SkinPicture>(form, "Scrollbar");
    ASSERT_NE(play.Twin(), nullptr);
    ASSERT_NE(window.Twin(), nullptr);
    EXPECT_FALSE(play.Twin()->Made());
    EXPECT_FALSE(window.Twin()->Made());
    EXPECT_EQ(Drawn(play), Solid({8, 6}, qRgb(40, 20, 20)));
    EXPECT_EQ(Drawn(scrollbar).pixel(1, 1), qRgb(5, 5, 5));
    // A play two thirds through, its bar drawn on the plain screen.
    form.Playback().DrawBar(50, 20);
    SkinPicture& progress = Part<SkinPicture>(form, "pbar");
    EXPECT_EQ(Drawn(progress).pixel(5, 1), qRgb(7, 7, 7));

    // On the finer screen the same window draws the twins pixel for pixel,
    // the scroll bar put together again from its twin; the layout and the
    // outline are the plain skin's.
    ASSERT_TRUE(MoveTo(form, "fine"));
    ASSERT_EQ(form.devicePixelRatioF(), 2);
    EXPECT_EQ(form.size(), QSize(60, 40));
    EXPECT_EQ(form.mask(), QRegion(2, 2, 56, 36));
    EXPECT_EQ(Drawn(play), sharpPlay);
    EXPECT_TRUE(play.Twin()->Made());
    const QImage windowDrawn = Drawn(window);
    EXPECT_EQ(windowDrawn.size(), QSize(120, 80));
    EXPECT_EQ(windowDrawn.pixel(60, 40), qRgb(0x30, 0x60, 0x90));
    const QImage bar = Drawn(scrollbar);
    EXPECT_EQ(bar.size(), QSize(6, 60));
    EXPECT_EQ(bar.pixel(1, 1), qRgb(210, 30, 30));
    // The progress bar is put together again as it stood, from the twins.
    const QImage progressDrawn = Drawn(progress);
    EXPECT_EQ(progressDrawn.size(), QSize(60, 6));
    EXPECT_EQ(progressDrawn.pixel(10, 2), qRgb(30, 30, 210));
    // Pictures of the same bitmap share one twin, made once.
    EXPECT_EQ(Part<SkinPicture>(form, "skin").Twin(), window.Twin());
    EXPECT_TRUE(Part<SkinPicture>(form, "scrollTrackCopy").Twin()->Made());

    // And back: the plain pictures again.
    ASSERT_TRUE(MoveTo(form, "plain"));
    ASSERT_EQ(form.devicePixelRatioF(), 1);
    EXPECT_EQ(Drawn(play), Solid({8, 6}, qRgb(40, 20, 20)));
    EXPECT_EQ(Drawn(window).size(), QSize(60, 40));
    EXPECT_EQ(Drawn(scrollbar).pixel(1, 1), qRgb(5, 5, 5));

    // The list folded in on the plain screen, the window moved to the finer
    // one: the folded picture's twin.
    emit Part<SkinPicture>(form, "foldHandle").clicked();
    EXPECT_EQ(Drawn(window).pixel(30, 20), qRgb(0x80, 0x80, 0x80));
    EXPECT_FALSE(window.Twin()->Made());
    ASSERT_TRUE(MoveTo(form, "fine"));
    EXPECT_EQ(Drawn(window).pixel(60, 40), qRgb(0x90, 0x30, 0x60));
    EXPECT_EQ(form.mask(), QRegion(2, 2, 56, 36));
}

}  // namespace
