#include "app/main_window.h"
#include "platform/app_error.h"
#include "support/skin_fixture.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A program folder whose metal skin is the small fixture package, so start-up
// applies it.
struct SkinnedHome : TempHome {
    SkinnedHome() {
        QDir().mkpath(File("skins"));
        if (!SkinFixture().Write(File("skins/metal.tsz"))) qFatal("cannot write the fixture package");
    }
};

TEST(LoadSkin, PlacesEveryPartAndCutsTheOutline) {
    SkinnedHome home;
    MainWindow form({}, home.Dir());
    const SkinParts& p = form.Parts();
    EXPECT_EQ(form.Skins().skinPath, home.File("skins/metal.tsz"));
    EXPECT_EQ(form.size(), QSize(60, 40));
    EXPECT_EQ(p.playerPanel->geometry(), QRect(2, 2, 30, 20));
    EXPECT_EQ(form.Skins().playerBounds, QRect(2, 2, 30, 20));
    EXPECT_EQ(p.Main->geometry(), QRect(34, 4, 20, 30));
    EXPECT_EQ(p.dirup->geometry(), QRect(34, 2, 6, 4));
    EXPECT_EQ(p.listimageback->geometry(), QRect(34, 8, 20, 30));
    EXPECT_EQ(p.scrollPanel->geometry(), QRect(55, 4, 3, 30));
    EXPECT_EQ(p.foldHandle->geometry(), QRect(55, 20, 3, 6));
    EXPECT_EQ(form.Skins().foldInLeft, 33);
    EXPECT_EQ(p.playPanel->geometry(), QRect(2, 24, 8, 6));
    EXPECT_EQ(p.play2->geometry(), QRect(8, 0, 8, 6));
    EXPECT_EQ(p.play3->geometry(), QRect(16, 0, 8, 6));
    EXPECT_EQ(p.menu->geometry(), QRect(42, 0, 8, 4));
    EXPECT_EQ(p.exitPanel->geometry(), QRect(50, 0, 8, 4));
    EXPECT_EQ(p.timeLabel->geometry(), QRect(20, 24, 14, 6));
    EXPECT_EQ(p.catname->geometry().topLeft(), QPoint(34, 5));
    EXPECT_EQ(p.catname->width(), 20);
    EXPECT_EQ(p.catname->palette().color(QPalette::WindowText), QColor(0xbc, 0x88, 0x40));
    EXPECT_EQ(form.Skins().rowTextColor, 0x3C3C3C);
    EXPECT_EQ(p.file->Image().size(), QSize(20, 8));
    EXPECT_EQ(p.scrub->Image().size(), QSize(2, 3));
    // The 2 px frame in the key colour is outside the window.
    EXPECT_EQ(form.Skins().Outline(), QRegion(2, 2, 56, 36));
    EXPECT_FALSE(QFileInfo::exists(home.File("skins/~tmp")));
}

TEST(LoadSkin, AFailingPackageLeavesThePreviousSkin) {
    SkinnedHome home;
    SkinFixture broken;
    broken.omit = {"progbarscrub.bmp"};
    broken.ini.replace("width=60", "width=99");
    ASSERT_TRUE(broken.Write(home.File("skins/broken.tsz")));
    MainWindow form({}, home.Dir());
    try {
        form.LoadSkin(home.File("skins/broken.tsz"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.Message().contains("\"progbarscrub.bmp\" is missing")) << e.Message().toStdString();
    }
    EXPECT_EQ(form.Skins().skinPath, home.File("skins/metal.tsz"));
    EXPECT_EQ(form.size(), QSize(60, 40));
    EXPECT_FALSE(QFileInfo::exists(home.File("skins/~tmp")));
}

TEST(LoadSkin, AMissingStoredSkinFallsBackToMetalAtStart) {
    SkinnedHome home;
    home.Write("settings.ini", "[main]\nskin=" + home.File("skins/gone.tsz").toUtf8() + "\n");
    MainWindow form({}, home.Dir());
    EXPECT_EQ(form.Skins().skinPath, home.File("skins/metal.tsz"));
    EXPECT_EQ(form.size(), QSize(60, 40));
}

TEST(LoadSkin, ANewSkinRebuildsTheRowsOnceTheyExist) {
    SkinnedHome home;
    SkinFixture taller;
    taller.ini.replace("height=30\ndirupleft", "height=40\ndirupleft");
    ASSERT_TRUE(taller.Write(home.File("skins/taller.tsz")));
    MainWindow form({}, home.Dir());
    form.show();
    // 30 / 8 less one row at the first showing; 40 / 8 plus one after a new skin.
    EXPECT_EQ(form.Rows().rowCount, 2);
    form.LoadSkin(home.File("skins/taller.tsz"));
    EXPECT_EQ(form.Rows().rowCount, 6);
}

}  // namespace
