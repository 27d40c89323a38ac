/*
 * Most of these tests build a real MainWindow over a temporary program folder, load small fixture
 * packages into it and read the result back from its named parts. A package reaches the window in
 * two ways: the constructor applies a skin at start, and LoadSkin replaces it later. What the
 * window shows and what SkinLoader remembers are checked together, so a failed load that changed
 * either would show. Files must be in the folder before the window is built, since start-up reads
 * them. The last test needs no window and checks the menu colours derived from two pictures and
 * two text colours.
 */
#include "app/main_window.h"
#include "platform/app_error.h"
#include "skin/menu_style.h"
#include "support/skin_fixture.h"
#include "support/temp_home.h"
#include "support/window_parts.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A program folder whose metal skin is the small fixture package, so start-up
// applies it.
struct SkinnedHome : TempHome {
    // The folder has to exist before the package can be written into it. gtest's ASSERT macros
    // cannot be used in a constructor, so a failed write ends the whole run through qFatal.
    SkinnedHome() {
        QDir().mkpath(File("skins"));
        if (!SkinFixture().Write(File("skins/metal.tsz"))) qFatal("cannot write the fixture package");
    }
};

TEST(LoadSkin, PlacesEveryPartAndCutsTheOutline) {
    SkinnedHome home;
    // Declared after home, so the window is destroyed before the folder object it was started
    // from.
    MainWindow form({}, home.Dir());
    const SkinLoader& skins = Part<SkinLoader>(form, "skinLoader");
    const auto geometry = [&](const char* part) { return Part<QWidget>(form, part).geometry(); };
    const QLabel& catname = Part<QLabel>(form, "catname");
    EXPECT_EQ(skins.skinPath, home.File("skins/metal.tsz"));
    EXPECT_EQ(form.size(), QSize(60, 40));
    EXPECT_EQ(geometry("playerPanel"), QRect(2, 2, 30, 20));
    EXPECT_EQ(skins.playerBounds, QRect(2, 2, 30, 20));
    EXPECT_EQ(geometry("Main"), QRect(34, 4, 20, 30));
    EXPECT_EQ(geometry("dirup"), QRect(34, 2, 6, 4));
    EXPECT_EQ(geometry("listimageback"), QRect(34, 8, 20, 30));
    EXPECT_EQ(geometry("scrollPanel"), QRect(55, 4, 3, 30));
    EXPECT_EQ(geometry("foldHandle"), QRect(55, 20, 3, 6));
    EXPECT_EQ(skins.foldInLeft, 33);
    EXPECT_EQ(geometry("playPanel"), QRect(2, 24, 8, 6));
    EXPECT_EQ(geometry("play2"), QRect(8, 0, 8, 6));
    EXPECT_EQ(geometry("play3"), QRect(16, 0, 8, 6));
    EXPECT_EQ(geometry("menu"), QRect(42, 0, 8, 4));
    EXPECT_EQ(geometry("exitPanel"), QRect(50, 0, 8, 4));
    EXPECT_EQ(geometry("timeLabel"), QRect(20, 24, 14, 6));
    EXPECT_EQ(catname.geometry().topLeft(), QPoint(34, 5));
    EXPECT_EQ(catname.width(), 20);
    EXPECT_EQ(catname.palette().color(QPalette::WindowText), QColor(0xbc, 0x88, 0x40));
    // All three bytes are equal, so this value does not show which end of the number holds red.
    EXPECT_EQ(skins.rowTextColor, 0x3C3C3C);
    EXPECT_EQ(Part<SkinPicture>(form, "file").Image().size(), QSize(20, 8));
    EXPECT_EQ(Part<SkinPicture>(form, "scrub").Image().size(), QSize(2, 3));
    // The 2 px frame in the key colour is outside the window.
    EXPECT_EQ(skins.Outline(), QRegion(2, 2, 56, 36));
    EXPECT_FALSE(QFileInfo::exists(home.File("skins/~tmp")));
}

TEST(LoadSkin, AFailingPackageLeavesThePreviousSkin) {
    SkinnedHome home;
    SkinFixture broken;
    broken.omit = {"progbarscrub.bmp"};
    // The changed width is a tracer: had the broken layout been applied before the missing picture
    // was noticed, the window would be 99 wide and the size check below would fail.
    broken.ini.replace("width=60", "width=99");
    ASSERT_TRUE(broken.Write(home.File("skins/broken.tsz")));
    MainWindow form({}, home.Dir());
    try {
        form.LoadSkin(home.File("skins/broken.tsz"));
        // Reached only when LoadSkin returns normally.
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.Message().contains("\"progbarscrub.bmp\" is missing")) << e.Message().toStdString();
    }
    EXPECT_EQ(Part<SkinLoader>(form, "skinLoader").skinPath, home.File("skins/metal.tsz"));
    EXPECT_EQ(form.size(), QSize(60, 40));
    EXPECT_FALSE(QFileInfo::exists(home.File("skins/~tmp")));
}

TEST(LoadSkin, AMissingStoredSkinFallsBackToMetalAtStart) {
    SkinnedHome home;
    // Names a package that is never written, and must be stored before the window is constructed.
    home.Write("settings.ini", "[main]\nskin=" + home.File("skins/gone.tsz").toUtf8() + "\n");
    MainWindow form({}, home.Dir());
    EXPECT_EQ(Part<SkinLoader>(form, "skinLoader").skinPath, home.File("skins/metal.tsz"));
    EXPECT_EQ(form.size(), QSize(60, 40));
}

TEST(LoadSkin, ANewSkinRebuildsTheRowsOnceTheyExist) {
    SkinnedHome home;
    SkinFixture taller;
    // The dirupleft line is part of the search text so that only the height directly before it
    // changes, not other entries of 30.
    taller.ini.replace("height=30\ndirupleft", "height=40\ndirupleft");
    ASSERT_TRUE(taller.Write(home.File("skins/taller.tsz")));
    MainWindow form({}, home.Dir());
    form.show();
    // 30 / 8 less one row at the first showing; 40 / 8 plus one after a new skin.
    const ListBrowser& rows = Part<ListBrowser>(form, "listBrowser");
    // Whole-number division: 30 / 8 is 3, less one gives 2.
    EXPECT_EQ(rows.rowCount, 2);
    form.LoadSkin(home.File("skins/taller.tsz"));
    // 40 / 8 is 5, plus one gives 6. The same ListBrowser reports the new count, so it was kept
    // and not replaced.
    EXPECT_EQ(rows.rowCount, 6);
}

TEST(MenuColours, TakenFromTheSkinAndKeptReadable) {
    // One colour throughout, so the result cannot depend on which pixels are sampled.
    const auto solid = [](QColor c) {
        QImage image(12, 6, QImage::Format_RGB32);
        image.fill(c);
        return image;
    };
    const QColor light(230, 232, 235), dark(40, 40, 44), mid(96, 100, 108);
    // The first four colours go into FromSkin and the last four are what must come out.
    const struct {
        QColor row, highlightedRow, text, highlightText;
        QColor background, textShown, highlight, highlightTextShown;
    } cases[] = {
        // The skin's own colours where they read.
        {light, mid, QColor(60, 60, 60), QColor(212, 212, 212), light, QColor(60, 60, 60), mid, QColor(212, 212, 212)},
        // Text too close to its background gives way to white or black.
        {dark, mid, QColor(50, 50, 50), QColor(110, 110, 110), dark, QColor(245, 245, 245), mid, QColor(245, 245, 245)},
        {light, dark, QColor(220, 220, 220), Qt::white, light, QColor(20, 20, 20), dark, Qt::white},
    };
    for (const auto& c : cases) {
        const MenuColours colours = MenuColours::FromSkin(solid(c.row), solid(c.highlightedRow), c.text, c.highlightText);
        EXPECT_EQ(colours.background, c.background);
        EXPECT_EQ(colours.text, c.textShown);
        EXPECT_EQ(colours.highlight, c.highlight);
        EXPECT_EQ(colours.highlightText, c.highlightTextShown);
        const QString sheet = colours.StyleSheet();
        EXPECT_TRUE(sheet.contains("QMenu { background: " + c.background.name())) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains("QMenu::item:selected { background: " + c.highlight.name()));
    }
    // A highlight that hardly differs from the background is moved towards the text.
    const MenuColours flat = MenuColours::FromSkin(solid(light), solid(light), Qt::black, Qt::black);
    // The light colour has a lightness of about 232, so the highlight must fall below about 192;
    // black text makes the move a darkening.
    EXPECT_LT(flat.highlight.lightness(), light.lightness() - 40);
}

}  // namespace
