/*
 * Checks that edits which shift numbers keep a list consistent. A deletion case writes a list,
 * brings a ListModel to a level and selection, deletes, and compares the file byte for byte; a
 * second model then reads that file, to show that the tables in memory moved the same way. The
 * other tests cover a selection that points at nothing and a followed sub-category whose number
 * changes.
 */
#include "playlist/list_model.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

// The numbers are the links: mainid points at name<N> and titelid at [Title<N>]. Comedy is 1,
// Sketches hangs under it and Parrot under Sketches, so removing any of the three has a visible
// effect below or behind it.
const QByteArray kThree =
    "[main]\nname0=Music\nname1=Comedy\nname2=News\n"
    "[Title0]\nname=Concerts\nmainid=0\n[Title1]\nname=Sketches\nmainid=1\n[Title2]\nname=Daily\nmainid=2\n"
    "[URL0]\nname=Parrot\ntitelid=1\nurl=u0\n[URL1]\nname=Weather\ntitelid=2\nurl=u1\n";

struct DeleteCase {
    const char* what;
    QByteArray before;
    ListLevel level;
    int selectedMain, selectedTitle;  // for the title level: position in the shown table
    int selectedItem;
    QByteArray after;
};

TEST(ListEditing, DeletingRenumbersAndTakesWhatHangsBelow) {
    // In the second case category 0 takes Title0 and Title2 with their items. B1 moves from 1 to 0
    // and B2 from 3 to 1, so item b2 changes from titelid 3 to 1, and both remaining mainids drop
    // from 1 to 0. A mainid that is no number, such as x, is left as written.
    const DeleteCase cases[] = {
        {"a category", kThree, ListLevel::Categories, 1, 0, 0,
         "[URL0]\nname=Weather\ntitelid=1\nurl=u1\n[main]\nname0=Music\nname1=News\n"
         "[Title0]\nname=Concerts\nmainid=0\n[Title1]\nname=Daily\nmainid=1\n"},
        {"a category with two sub-categories",
         "[main]\nname0=A\nname1=B\n[Title0]\nname=A1\nmainid=0\n[Title1]\nname=B1\nmainid=1\n"
         "[Title2]\nname=A2\nmainid=0\n[Title3]\nname=B2\nmainid=1\n"
         "[URL0]\nname=a1\ntitelid=0\nurl=x\n[URL1]\nname=b2\ntitelid=3\nurl=y\n[URL2]\nname=a2\ntitelid=2\nurl=z\n"
         "[URL3]\nname=b1\ntitelid=1\nurl=w\n",
         ListLevel::Categories, 0, 0, 0,
         "[URL0]\nname=b2\ntitelid=1\nurl=y\n[URL1]\nname=b1\ntitelid=0\nurl=w\n[main]\nname0=B\n"
         "[Title0]\nname=B1\nmainid=0\n[Title1]\nname=B2\nmainid=0\n"},
        {"a sub-category", kThree, ListLevel::SubCategories, 1, 0, 0,
         "[URL0]\nname=Weather\ntitelid=1\nurl=u1\n[main]\nname0=Music\nname1=Comedy\nname2=News\n"
         "[Title0]\nname=Concerts\nmainid=0\n[Title1]\nname=Daily\nmainid=2\n"},
        {"an item", kThree, ListLevel::Items, 1, 0, 0,
         "[URL0]\nname=Weather\ntitelid=2\nurl=u1\n[main]\nname0=Music\nname1=Comedy\nname2=News\n"
         "[Title0]\nname=Concerts\nmainid=0\n[Title1]\nname=Sketches\nmainid=1\n[Title2]\nname=Daily\nmainid=2\n"},
        {"a mainid written 01 goes with category 1",
         "[main]\nname0=A\nname1=B\n[Title0]\nname=odd\nmainid=01\n[Title1]\nname=kept\nmainid=x\n", ListLevel::Categories,
         1, 0, 0, "[main]\nname0=A\n[Title0]\nname=kept\nmainid=x\n"},
    };
    for (const DeleteCase& c : cases) {
        TempHome home;
        home.Write("data/l.tvr", c.before);
        ListModel m;
        m.OpenList(home.File("data/l.tvr"));
        m.selectedMain = c.selectedMain;
        m.currentLevel = c.level;
        // A sub-category is picked by its row in the shown table, so that table has to be filled
        // for the chosen category first.
        if (c.level != ListLevel::Categories) m.LoadTitleLevel(c.selectedMain);
        m.selectedTitle = c.selectedTitle;
        if (c.level == ListLevel::Items) {
            // At the item level selectedTitle is a section number, no longer a row. Category 1
            // shows only Sketches, so row 0 becomes section 1, and item row 0 is then Parrot.
            m.selectedTitle = m.shownTitleSections.value(c.selectedTitle);
            m.LoadItemLevel();
            m.selectedItem = c.selectedItem;
        }
        QString asked;
        EXPECT_TRUE(m.DeleteSelected([&](const QString& q) {
            asked = q;
            return true;
        })) << c.what;
        EXPECT_TRUE(asked.startsWith("Are you sure you want to delete '")) << c.what;
        EXPECT_EQ(home.Read("data/l.tvr"), c.after) << c.what;
        // The tables and the reloaded file agree.
        ListModel reread;
        reread.OpenList(home.File("data/l.tvr"));
        EXPECT_EQ(Column(reread.categories, &ListCategory::name), Column(m.categories, &ListCategory::name)) << c.what;
        EXPECT_EQ(Column(reread.titles, &ListTitle::name), Column(m.titles, &ListTitle::name)) << c.what;
        EXPECT_EQ(Column(reread.items, &ListItem::titleId), Column(m.items, &ListItem::titleId)) << c.what;
    }
}

TEST(ListEditing, NothingHappensWithoutAShownSelection) {
    TempHome home;
    home.Write("data/l.tvr", kThree);
    ListModel m;
    m.OpenList(home.File("data/l.tvr"));
    // The list has categories 0 to 2. With 7 selected the question is not even asked, and the file
    // keeps its bytes, including its original section order.
    m.selectedMain = 7;
    bool asked = false;
    EXPECT_FALSE(m.DeleteSelected([&](const QString&) { return asked = true; }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(home.Read("data/l.tvr"), kThree);
}

TEST(ListEditing, AFollowedSubCategoryKeepsItsAddressThroughOtherEdits) {
    TempHome home;
    home.Write("list.tvr", "[main]\nname0=Music\nname1=Following\n[Title0]\nname=Concerts\nmainid=0\n"
                           "[Title1]\nname=Feed\nmainid=1\nfollow=http://f/rss\n[URL0]\nname=A\ntitelid=1\nurl=u0\n");
    ListModel model;
    model.OpenList(home.File("list.tvr"));
    // Live becomes Title2. Deleting Title0 then moves Feed from 1 to 0 and Live from 2 to 1, and
    // item A follows with titelid 0. The follow line has to travel with Feed through the deletion,
    // the save and the rename.
    model.AddTitle("Live", 0);
    model.DeleteTitle(0);
    model.SaveList();
    model.RenameTitle(0, "My feed");
    EXPECT_EQ(home.Read("list.tvr"), "[URL0]\nname=A\ntitelid=0\nurl=u0\n[main]\nname0=Music\nname1=Following\n"
                                     "[Title0]\nname=My feed\nmainid=1\nfollow=http://f/rss\n"
                                     "[Title1]\nname=Live\nmainid=0\n");
    const QList<ListModel::Followed> followed = model.FollowedTitles();
    ASSERT_EQ(followed.size(), 1);
    EXPECT_EQ(followed[0].titleSection, 0);
    EXPECT_EQ(followed[0].source, "http://f/rss");
}

}  // namespace
