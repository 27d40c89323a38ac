/*
 * Checks how a folder's files become menu entries: they are filtered by extension, sorted and
 * limited to 99, captioned, and put ahead of the entries the menu already has.
 */
#include "skin/file_menu.h"
#include "support/temp_home.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

TEST(Menus, FirstNinetyNineByNameWithoutRegardToCase) {
    TempHome home;
    // Three digits with leading zeros make the order by name the same as the order by number.
    for (int i = 0; i < 120; ++i) home.Write(QString("skins/p%1.tsz").arg(i, 3, 10, QChar('0')), "z");
    home.Write("skins/B.TSZ", "z");
    home.Write("skins/a.tsz", "z");
    home.Write("skins/readme.txt", "z");
    const QStringList names = MenuFiles(home.File("skins/"), ".tsz");
    ASSERT_EQ(names.size(), 99);
    EXPECT_EQ(names[0], "a.tsz");
    EXPECT_EQ(names[1], "B.TSZ");
    EXPECT_EQ(names[2], "p000.tsz");
    // "a" and "B" take two of the 99 places, which leaves 97 for p000 to p096.
    EXPECT_EQ(names[98], "p096.tsz");
}

TEST(Menus, CaptionIsTheNameLessItsExtensionWithAmpersandsShownAsThemselves) {
    EXPECT_EQ(MenuCaption("metal.tsz"), "metal");
    // Qt menus read a single "&" as the mark of a shortcut key; doubled, it is shown.
    EXPECT_EQ(MenuCaption("a&b.tsz"), "a&&b");
    EXPECT_EQ(MenuCaption("My.TVR"), "My");
}

TEST(Menus, EntriesComeFirstInOrderAndHandOverTheirFile) {
    TempHome home;
    home.Write("data/b.tvr", "x");
    home.Write("data/a.tvr", "x");
    QMenu menu;
    QAction* last = menu.addAction("New List");
    QStringList opened;
    InsertFileEntries(menu, home.File("data/"), ".tvr", [&](const QString& path) { opened << path; });
    const QList<QAction*> entries = menu.actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->text(), "a");
    EXPECT_EQ(entries[1]->text(), "b");
    EXPECT_EQ(entries[2], last);
    // Triggering the second entry must hand over the full path of its own file, not of the last
    // one inserted.
    entries[1]->trigger();
    EXPECT_EQ(opened, QStringList{home.File("data/b.tvr")});
}

}  // namespace
