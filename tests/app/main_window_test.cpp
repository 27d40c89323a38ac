/*
 * Checks the main window as a whole: its first start, the settings kept between starts, the skin,
 * the menus and the exit. Each test uses a temporary folder as the program folder, puts files
 * there where it needs them, and builds a real MainWindow on it. The folder is declared before the
 * window and so outlives it, which matters because the settings are read back after the window is
 * gone. Inner parts are reached by object name through Part and findChild, so renaming an object
 * breaks these tests.
 */
#include "app/main_window.h"
#include "options/options_window.h"
#include "playback/player_panel.h"
#include "app/side_windows.h"
#include "app/skin_preload.h"
#include "app/start_files.h"
#include "options/list_page.h"
#include "support/skin_fixture.h"
#include "support/temp_home.h"
#include "support/window_parts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Compares the raw caption, including any doubled ampersand, and gives null when no entry matches,
// so callers assert on the result before using it.
QAction* EntryNamed(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

TEST(MainWindow, FirstStartInAnEmptyProgramFolder) {
    TempHome home;
    {
        MainWindow form({}, home.Dir());
        EXPECT_EQ(form.ProgramDir(), home.Dir());
        EXPECT_EQ(form.windowTitle(), "TRVPlayer");
        EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(form.pos(), QPoint(434, 234));
        EXPECT_EQ(form.size(), QSize(615, 431));
        EXPECT_EQ(form.Playback().fullscreen->SavedWindowRect(), QRect(-20, 234, 615, 431));
        EXPECT_TRUE(QFileInfo(home.File("data")).isDir());
        EXPECT_TRUE(QFileInfo(home.File("skins")).isDir());
        EXPECT_EQ(form.Model().listPath, home.File("data/data.tvr"));
        form.show();
        EXPECT_EQ(form.Model().currentLevel, ListLevel::Categories);
        EXPECT_EQ(form.Model().CategoryCount(), 0);
        // Changes one setting from its starting value; it comes back as next=0 in the file below,
        // while the other lines show the values of an untouched first start.
        form.State().SetPlayNextFile(false);
    }
    // Compared as a whole, so the order of the keys counts too. A new setting has to be added to
    // this text.
    EXPECT_EQ(home.Read("settings.ini"), "[main]\nleft=434\ntop=234\nlist=" + home.File("data/data.tvr").toUtf8() +
                                             "\ndisplay=1\nnext=0\nlogo=1\nskin=" +
                                             home.File("skins/metal.tsz").toUtf8() +
                                             "\nvolume=100\nmute=0\nkeepaspect=1\nrepeat=off\nshuffle=0\nspeed=1\n"
                                             "subtitles=auto\nautoCaptions=0\nquality=1080\nontop=0\n");
}

TEST(MainWindow, TheOptionsWindowIsMadeOnceWhenFirstAskedFor) {
    TempHome home;
    MainWindow form({}, home.Dir());
    SideWindows side(form);
    form.show();
    // Showing the main window must not be enough to make the options window; the list browser has
    // no list page to follow until then either.
    EXPECT_FALSE(side.Made());
    const ListBrowser& rows = Part<ListBrowser>(form, "listBrowser");
    EXPECT_EQ(rows.listPage, nullptr);
    form.findChild<QAction*>("listOptionsAction")->trigger();
    ASSERT_TRUE(side.Made());
    OptionsWindow* made = &side.Options();
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(made->CurrentPage(), OptionsPage::List);
    // The list manager follows the list from now on.
    EXPECT_EQ(rows.listPage, static_cast<ListPageView*>(made->listPage));
    made->hide();
    form.findChild<QAction*>("listOptionsAction")->trigger();
    // The addresses are compared: the second request must show the hidden window again and not
    // make another.
    EXPECT_EQ(&side.Options(), made);
    EXPECT_TRUE(made->isVisible());
}

TEST(MainWindow, SecondStartOpensWhereTheFirstEnded) {
    TempHome home;
    // The dollar sign marks a hexadecimal number, so $10 is read as 16, while top=40 is plain
    // decimal. The position expected below is (16, 40).
    home.Write("settings.ini", "[main]\nleft=$10\ntop=40\ndisplay=0\n");
    {
        MainWindow form({}, home.Dir());
        EXPECT_EQ(form.pos(), QPoint(16, 40));
        EXPECT_FALSE(form.State().InfoDisplay());
        // The inner block ends right after the move, so the first window is destroyed before the
        // second one reads the settings.
        form.move(100, 120);
    }
    MainWindow again({}, home.Dir());
    EXPECT_EQ(again.pos(), QPoint(100, 120));
}

TEST(MainWindow, TheStartSkinReadAheadIsTheOneTheWindowTakes) {
    TempHome home;
    QDir().mkpath(home.File("skins"));
    ASSERT_TRUE(SkinFixture().Write(home.File("skins/metal.tsz")));
    ASSERT_TRUE(SkinFixture().Write(home.File("skins/other.tsz")));
    // With no arguments and no settings file the plan falls on metal.tsz, although other.tsz is
    // there as well.
    const QString planned = PlannedStartSkin({}, home.Dir());
    ASSERT_EQ(planned, home.File("skins/metal.tsz"));
    {
        // Reads the planned package ahead. The window must plan the same path by itself for the
        // package to be of use, which is what this test holds together.
        SkinPreload preload(planned, home.File("skins/~tmp"));
        MainWindow form({}, home.Dir(), &preload);
        EXPECT_EQ(Part<SkinLoader>(form, "skinLoader").skinPath, planned);
        EXPECT_FALSE(Part<SkinPicture>(form, "skin").Image().isNull());
        // The window took the package: nothing is left to take.
        EXPECT_FALSE(preload.Take(planned));
    }
    // A package read for another path is left alone; the window reads its own.
    SkinPreload elsewhere(home.File("skins/other.tsz"), home.File("skins/~tmp"));
    // The window plans metal.tsz again, but the package offered was read from other.tsz. The path
    // and the picture show that it loaded its own skin.
    MainWindow form({}, home.Dir(), &elsewhere);
    EXPECT_EQ(Part<SkinLoader>(form, "skinLoader").skinPath, planned);
    EXPECT_FALSE(Part<SkinPicture>(form, "skin").Image().isNull());
}

TEST(MainWindow, MenusListTheFilesAndReopenExactlyThatFile) {
    TempHome home;
    home.Write("skins/readme.txt", "not a package");
    ASSERT_TRUE(SkinFixture().Write(home.File("skins/a&b.tsz")));
    ASSERT_TRUE(SkinFixture().Write(home.File("skins/metal.tsz")));
    home.Write("data/data.tvr", "[main]\nname0=Default\n");
    home.Write("data/Other.tvr", "[main]\nname0=Other one\nname1=Two\n");
    MainWindow form({}, home.Dir());
    QMenu& skinMenu = Part<QMenu>(form, "skinMenu");
    // A single ampersand in a menu caption marks the shortcut letter, so the file a&b.tsz has to
    // appear as a&&b. Triggering the entry must still lead to the real file name.
    QAction* skin = EntryNamed(&skinMenu, "a&&b");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skinMenu.actions().indexOf(skin), 0);
    skin->trigger();
    EXPECT_EQ(Part<SkinLoader>(form, "skinLoader").skinPath, home.File("skins/a&b.tsz"));

    // The same list files are offered in two menus, and both must have an entry that opens the
    // list. The caption is the file name without .tvr.
    for (QMenu* menu : {&Part<QMenu>(form, "mainListFilesMenu"), &Part<QMenu>(form, "listFilesMenu")}) {
        QAction* list = EntryNamed(menu, "Other");
        ASSERT_NE(list, nullptr);
        list->trigger();
        EXPECT_EQ(form.Model().listPath, home.File("data/Other.tvr"));
        EXPECT_EQ(Column(form.Model().categories, &ListCategory::name), (QStringList{"Other one", "Two"}));
    }
}

TEST(MainWindow, ExitDeletesThePlayerMovieAndEndsTheLoop) {
    TempHome home;
    home.Write("player.swf", "movie");
    MainWindow form({}, home.Dir());
    bool ended = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { ended = true; });
    // The call is queued so that it runs inside exec below. Called directly, it would ask a loop
    // to end that has not started yet, and exec would then keep waiting.
    QMetaObject::invokeMethod(&form, [&] { form.ExitProgram(); }, Qt::QueuedConnection);
    QCoreApplication::exec();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(QFileInfo::exists(home.File("player.swf")));
}

TEST(MainWindow, MenusTakeTheSkinsColoursAndTheSkinMenuChecksTheSkinInUse) {
    TempHome home;
    MainWindow form({}, home.Dir());
    // A menu takes the skin's colours when it is shown.
    const auto shownSheet = [&](const char* name) {
        QMenu& menu = Part<QMenu>(form, name);
        // popup returns at once, where exec would block the test until the menu closed. The sheet
        // is read before the menu is hidden again.
        menu.popup(QPoint(0, 0));
        const QString sheet = menu.styleSheet();
        menu.hide();
        return sheet;
    };
    // Gathers the paths of all checked entries, so comparing with a list of one also proves that
    // no second skin is checked.
    const auto checked = [&] {
        QStringList paths;
        for (QAction* a : Part<QMenu>(form, "skinMenu").actions())
            if (a->isChecked()) paths << a->data().toString();
        return paths;
    };
    const auto menusAlike = [&] {
        const QString main = shownSheet("mainMenu");
        for (const char* menu : {"playerMenu", "listMenu"})
            if (shownSheet(menu) != main) return false;
        // An empty sheet in all three menus would also be alike, so the main menu must have one
        // for the result to count.
        return !main.isEmpty();
    };
    EXPECT_EQ(checked(), QStringList{home.File("skins/metal.tsz")});
    // Nothing is styled before it is shown.
    EXPECT_TRUE(Part<QMenu>(form, "listMenu").styleSheet().isEmpty());
    EXPECT_TRUE(menusAlike());
    const QString metal = shownSheet("mainMenu");
    // The metal skin's rows are light grey with dark text.
    EXPECT_TRUE(metal.contains("color: #3c3c3c")) << metal.toStdString();

    form.LoadSkin(home.File("skins/default.tsz"));
    EXPECT_EQ(checked(), QStringList{home.File("skins/default.tsz")});
    EXPECT_TRUE(menusAlike());
    // Guards against menus that agree with one another but still carry the previous skin's
    // colours.
    EXPECT_NE(shownSheet("mainMenu"), metal);
    // A skin that fails leaves the look and the check as they were.
    home.Write("skins/broken.tsz", "not a zip");
    // The failure reaches the caller as an exception, and the check must stay on the skin that was
    // in use.
    EXPECT_ANY_THROW(form.LoadSkin(home.File("skins/broken.tsz")));
    EXPECT_EQ(checked(), QStringList{home.File("skins/default.tsz")});
}

TEST(MainWindow, MenuEntriesShowTheirKeys) {
    TempHome home;
    MainWindow form({}, home.Dir());
    EXPECT_EQ(form.findChild<QAction*>("playMenuAction")->shortcut(), QKeySequence(Qt::Key_Space));
    EXPECT_TRUE(form.findChild<QAction*>("playMenuAction")->isShortcutVisibleInContextMenu());
    // The key is the player's own: the entry takes it only while its menu is open.
    EXPECT_EQ(form.findChild<QAction*>("playMenuAction")->shortcutContext(), Qt::WidgetShortcut);
}

}  // namespace
