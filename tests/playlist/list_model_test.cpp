/*
 * Exercises ListModel against real list files: what it reads, what it writes back and what it
 * tells through its signals. A fixture opens a text as a fresh model with spies already attached;
 * a test then edits the model and compares three things, the tables in memory, the bytes on disk
 * and the recorded signals. Two kinds of number run through it all, the section number in the
 * whole table and the row in the table shown, and many of the checks are there to keep them apart.
 * The order that counts is write first, tell afterwards, so a failed write must leave no signal
 * behind.
 */
#include "platform/app_error.h"
#include "playlist/list_model.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Music holds sub-categories 0 and 2, Comedy holds 1; items 0 and 2 belong to Concerts, item 1 to
// Sketches. The gaps are what make a row differ from a section number: Interviews is shown in row
// 1 but is section 2.
const QByteArray kSample =
    "[main]\nname0=Music\nname1=Comedy\n"
    "[Title0]\nname=Concerts\nmainid=0\n[Title1]\nname=Sketches\nmainid=1\n[Title2]\nname=Interviews\nmainid=0\n"
    "[URL0]\nname=Opening night\ntitelid=0\nurl=http://a/1\n"
    "[URL1]\nname=The parrot\ntitelid=1\nurl=http://a/2.flv\n"
    "[URL2]\nname=Backstage\ntitelid=0\nurl=http://a/3\n";

// What a model told, one spy per signal, each entry as "<level> <numbers>".
struct Told {
    explicit Told(ListModel& m)
        : inserted(&m, &ListModel::entriesInserted), changed(&m, &ListModel::entryChanged),
          removed(&m, &ListModel::entriesRemoved), resets(&m, &ListModel::modelReset),
          levels(&m, &ListModel::levelChanged) {}
    // Turns each recorded emission into one line, so that two items inserted from place 3 read
    // "Afleveringen 3 2". The first argument has to be a ListLevel; the rest are joined as text.
    static QStringList Of(const QSignalSpy& spy) {
        QStringList lines;
        for (const QList<QVariant>& args : spy) {
            QString line = LevelText(args[0].value<ListLevel>());
            for (qsizetype k = 1; k < args.size(); ++k) line += ' ' + args[k].toString();
            lines << line;
        }
        return lines;
    }
    // Forgets what was recorded so far, usually the reset that came from opening the file.
    void Clear() {
        for (QSignalSpy* spy : {&inserted, &changed, &removed, &resets, &levels}) spy->clear();
    }
    QSignalSpy inserted, changed, removed, resets, levels;
};

// Members are destroyed in reverse order: the spies first, then the model they watch, then the
// folder holding its file.
class ListModelTest : public ::testing::Test {
protected:
    // A fresh model on the file, told from before it opens.
    ListModel& Open(const QByteArray& text) {
        home.Write("data/l.tvr", text);
        // The spies go before the model they watch is replaced. A reference returned by an earlier
        // call dangles from the next line on.
        told.reset();
        model = std::make_unique<ListModel>();
        // Made before OpenList, so each call leaves one reset on record. Tests that do not call
        // Clear therefore start counting resets at 1.
        told = std::make_unique<Told>(*model);
        model->OpenList(home.File("data/l.tvr"));
        return *model;
    }
    TempHome home;
    std::unique_ptr<ListModel> model;
    std::unique_ptr<Told> told;
};

TEST_F(ListModelTest, OpenListLoadsEveryLevelAndFiltersTheShownTables) {
    ListModel& m = Open(kSample);
    EXPECT_EQ(m.listPath, home.File("data/l.tvr"));
    EXPECT_EQ(Column(m.categories, &ListCategory::name), (QStringList{"Music", "Comedy"}));
    EXPECT_EQ(m.CategoryCount(), 2);
    // The table ends in a blank entry that TitleCount leaves out: 3 sub-categories, 4 entries.
    // Items end the same way, with titleId -1, while categories have no such entry.
    EXPECT_EQ(Column(m.titles, &ListTitle::name), (QStringList{"Concerts", "Sketches", "Interviews", ""}));
    EXPECT_EQ(Column(m.titles, &ListTitle::mainId), (QStringList{"0", "1", "0", ""}));
    EXPECT_EQ(m.TitleCount(), 3);
    EXPECT_EQ(Column(m.ShownTitles(), &ListTitle::name), (QStringList{"Concerts", "Interviews"}));
    // Maps shown rows back to sections: row 1 is section 2. Opening a list filters for category 0
    // and sub-category 0.
    EXPECT_EQ(m.shownTitleSections, (QList<int>{0, 2}));
    EXPECT_EQ(m.ShownTitleCount(), 2);
    EXPECT_EQ(Column(m.items, &ListItem::titleId), (QStringList{"0", "1", "0", "-1"}));
    EXPECT_EQ(m.ItemCount(), 3);
    EXPECT_EQ(Column(m.ShownItems(), &ListItem::name), (QStringList{"Opening night", "Backstage"}));
    EXPECT_EQ(Column(m.ShownItems(), &ListItem::url), (QStringList{"http://a/1", "http://a/3"}));
    EXPECT_EQ(m.shownItemSections, (QList<int>{0, 2}));
    EXPECT_EQ(told->resets.count(), 1);
    EXPECT_EQ(m.currentLevel, ListLevel::Categories);

    m.LoadTitleLevel(1);
    EXPECT_EQ(Column(m.ShownTitles(), &ListTitle::name), QStringList{"Sketches"});
    // LoadItemLevel filters by this value as a section number. Sketches is in row 0 of the shown
    // table but is section 1.
    m.selectedTitle = 1;
    m.LoadItemLevel();
    EXPECT_EQ(Column(m.ShownItems(), &ListItem::name), QStringList{"The parrot"});
}

TEST_F(ListModelTest, EachLevelEndsAtItsOwnMarker) {
    // Reading stops at the first entry that counts as an end, and later ones are lost even if they
    // are well formed. Categories and sub-categories stop at an empty or missing name, items at a
    // titelid that is -1, missing or no number. An item may have an empty name, because only its
    // titelid decides.
    const struct {
        const char* what;
        QByteArray text;
        int mainCount, titleCount, itemCount;
    } cases[] = {
        {"empty category name ends the categories", "[main]\nname0=A\nname1=\nname2=C\n", 1, 0, 0},
        {"missing name ends the categories", "[main]\nname0=A\nname2=C\n", 1, 0, 0},
        {"missing section ends the sub-categories", "[Title0]\nname=a\n[Title2]\nname=c\nmainid=0\n", 0, 1, 0},
        {"a missing mainid does not", "[Title0]\nname=a\n[Title1]\nname=b\n[Title2]\nname=\n", 0, 2, 0},
        {"an empty item name does not end the items",
         "[URL0]\ntitelid=0\n[URL1]\nname=\nurl=\ntitelid=0\n[URL2]\nname=x\n", 0, 0, 2},
        {"titelid -1 ends the items", "[URL0]\ntitelid=0\n[URL1]\ntitelid=-1\n[URL2]\ntitelid=0\n", 0, 0, 1},
        {"a titelid that is no number ends the items", "[URL0]\ntitelid=0\n[URL1]\ntitelid=one\n", 0, 0, 1},
        {"hexadecimal titelids count", "[URL0]\ntitelid=0x1\n[URL1]\ntitelid=$0\n", 0, 0, 2},
        {"lower-case section and key names", "[MAIN]\nNAME0=a\n[title0]\nNAME=b\n[url0]\nTitelID=0\n", 1, 1, 1},
    };
    for (const auto& c : cases) {
        ListModel& m = Open(c.text);
        EXPECT_EQ(m.CategoryCount(), c.mainCount) << c.what;
        EXPECT_EQ(m.TitleCount(), c.titleCount) << c.what;
        EXPECT_EQ(m.ItemCount(), c.itemCount) << c.what;
        // The end entry is there even when nothing was read, so the table is never empty in these
        // cases.
        EXPECT_EQ(m.titles.size(), m.TitleCount() + 1) << c.what;
        EXPECT_EQ(m.items.size(), m.ItemCount() + 1) << c.what;
    }
}

TEST_F(ListModelTest, MissingOrBinaryFilesReadAsEmpty) {
    // The length is given because the text begins with a NUL, where a plain C string would end.
    // Ten bytes are the nine written out plus the literal's own closing NUL.
    for (const QByteArray& text : {QByteArray(), QByteArray("\x00\xff\x13[\x80\n=\x01\x02", 10)}) {
        ListModel& m = Open(text);
        EXPECT_EQ(m.CategoryCount(), 0);
        EXPECT_EQ(Column(m.titles, &ListTitle::name), QStringList{""});
        EXPECT_EQ(Column(m.items, &ListItem::name), QStringList{""});
        EXPECT_EQ(Column(m.items, &ListItem::titleId), QStringList{"-1"});
    }
    ListModel m;
    m.OpenList(home.File("data/none.tvr"));
    EXPECT_EQ(m.CategoryCount() + m.TitleCount() + m.ItemCount(), 0);
}

TEST_F(ListModelTest, SaveWritesTheModelInItsOrderNumberedFromZero) {
    // The save writes what the model holds and does not patch the old file. Title4 is missing, so
    // Title5 was never read and disappears, as do the unknown key "extra" and the section [misc].
    // Item 3 points at sub-category 7, which does not exist, and is kept all the same.
    ListModel& m = Open(kSample + "[URL3]\nname=Odd\ntitelid=7\nurl=u\nextra=dropped\n"
                                 "[Title3]\nname=Zero one\nmainid=01\n[Title5]\nname=behind the end\n"
                                 "[misc]\nkey=dropped\n");
    m.SaveList();
    // The tables may have been changed by hand: whoever shows them starts afresh.
    EXPECT_EQ(told->resets.count(), 2);
    EXPECT_EQ(home.Read("data/l.tvr"),
              "[URL0]\nname=Opening night\ntitelid=0\nurl=http://a/1\n"
              "[URL1]\nname=The parrot\ntitelid=1\nurl=http://a/2.flv\n"
              "[URL2]\nname=Backstage\ntitelid=0\nurl=http://a/3\n"
              "[URL3]\nname=Odd\ntitelid=7\nurl=u\n"
              "[main]\nname0=Music\nname1=Comedy\n"
              "[Title0]\nname=Concerts\nmainid=0\n[Title1]\nname=Sketches\nmainid=1\n"
              "[Title2]\nname=Interviews\nmainid=0\n[Title3]\nname=Zero one\nmainid=01\n");
    // "01" is not category 1: hidden, yet kept.
    m.LoadTitleLevel(1);
    // The shown table compares mainid as text, so "01" does not match 1.
    EXPECT_EQ(Column(m.ShownTitles(), &ListTitle::name), QStringList{"Sketches"});
}

TEST_F(ListModelTest, AddedItemsFollowWhatTheFileHoldsNowInOneSave) {
    ListModel& m = Open(kSample);
    // Another writer added an item since the list was read.
    home.Write("data/l.tvr", kSample + "[URL3]\nname=Later\ntitelid=2\nurl=http://a/4\n");
    // The file is read again before the items are added. "Later" already has number 3, so the new
    // ones get 4 and 5; numbering from the old tables would have overwritten it. CR and LF each
    // become a blank in the name, and an empty name is allowed.
    EXPECT_EQ(m.AddItems({{"New\r\none", "http://b/1"}, {"", "http://b/2"}}, 1), 2);
    // Only the new items are told, at their place in the whole table.
    EXPECT_EQ(told->resets.count(), 1);
    EXPECT_EQ(Told::Of(told->inserted), QStringList{"Afleveringen 4 2"});
    EXPECT_EQ(m.ItemCount(), 6);
    EXPECT_EQ(home.Read("data/l.tvr"),
              "[URL0]\nname=Opening night\ntitelid=0\nurl=http://a/1\n"
              "[URL1]\nname=The parrot\ntitelid=1\nurl=http://a/2.flv\n"
              "[URL2]\nname=Backstage\ntitelid=0\nurl=http://a/3\n"
              "[URL3]\nname=Later\ntitelid=2\nurl=http://a/4\n"
              "[URL4]\nname=New  one\ntitelid=1\nurl=http://b/1\n"
              "[URL5]\nname=\ntitelid=1\nurl=http://b/2\n"
              "[main]\nname0=Music\nname1=Comedy\n"
              "[Title0]\nname=Concerts\nmainid=0\n[Title1]\nname=Sketches\nmainid=1\n"
              "[Title2]\nname=Interviews\nmainid=0\n");
    EXPECT_EQ(m.AddItems({}, 1), 0);
}

TEST_F(ListModelTest, ItemsGoUnderANamedSubCategoryMadeWhenMissingWithoutRepeats) {
    ListModel& m = Open(kSample);
    // The address decides what counts as a repeat, not the name: "a again" has the address of "a",
    // so two of the three go in. Both the category and the sub-category are missing here and get
    // made, as name2 and Title3.
    const ListModel::Added first =
        m.AddToTitle("Opened", "Opened", {{"a", "/v/a.mp4"}, {"b", "http://e.org/b"}, {"a again", "/v/a.mp4"}});
    EXPECT_EQ(first.titleSection, 3);
    EXPECT_EQ(first.items, 2);
    EXPECT_EQ(home.Read("data/l.tvr"),
              "[URL0]\nname=Opening night\ntitelid=0\nurl=http://a/1\n"
              "[URL1]\nname=The parrot\ntitelid=1\nurl=http://a/2.flv\n"
              "[URL2]\nname=Backstage\ntitelid=0\nurl=http://a/3\n"
              "[URL3]\nname=a\ntitelid=3\nurl=/v/a.mp4\n"
              "[URL4]\nname=b\ntitelid=3\nurl=http://e.org/b\n"
              "[main]\nname0=Music\nname1=Comedy\nname2=Opened\n"
              "[Title0]\nname=Concerts\nmainid=0\n[Title1]\nname=Sketches\nmainid=1\n"
              "[Title2]\nname=Interviews\nmainid=0\n[Title3]\nname=Opened\nmainid=2\n");
    // Opened again: the same sub-category, and an address it holds is not added twice.
    const ListModel::Added again = m.AddToTitle("Opened", "Opened", {{"b", "http://e.org/b"}, {"c", "/v/c.webm"}});
    EXPECT_EQ(again.titleSection, 3);
    EXPECT_EQ(again.items, 1);
    EXPECT_EQ(m.CategoryCount(), 3);
    EXPECT_EQ(m.TitleCount(), 4);
    EXPECT_EQ(m.ItemCount(), 6);
    const QByteArray before = home.Read("data/l.tvr");
    // With nothing new to add, the count is 0 and the file keeps its bytes.
    EXPECT_EQ(m.AddToTitle("Opened", "Opened", {{"c", "/v/c.webm"}}).items, 0);
    EXPECT_EQ(home.Read("data/l.tvr"), before);
    // An existing category gets the sub-category.
    EXPECT_EQ(m.AddToTitle("Music", "Opened", {{"d", "/v/d.mp4"}}).titleSection, 4);
    m.LoadTitleLevel(0);
    EXPECT_EQ(Column(m.ShownTitles(), &ListTitle::name), (QStringList{"Concerts", "Interviews", "Opened"}));
}

TEST_F(ListModelTest, AFailedAddLeavesFileAndTablesAsTheyWere) {
    ListModel& m = Open(kSample);
    // A folder stands at the list's path, so the write cannot succeed. The new category may not
    // stay in the table after that, or a later save would bring it into the file.
    QDir().mkpath(home.File("data/l.tvr.dir"));
    m.SetListPath(home.File("data/l.tvr.dir"));
    told->Clear();
    EXPECT_THROW(m.AddToTitle("Opened", "Opened", {{"a", "/v/a.mp4"}}), AppError);
    EXPECT_FALSE(Column(m.categories, &ListCategory::name).contains("Opened"));
    // Nothing is told of a change that did not happen.
    EXPECT_TRUE(told->inserted.isEmpty());
    EXPECT_TRUE(told->resets.isEmpty());
}

TEST_F(ListModelTest, SavingAnEmptyModelLeavesNoFile) {
    // The model holds none of [misc], so there is nothing to write, and the save removes the file
    // instead of leaving the old text or an empty one.
    ListModel& m = Open("[misc]\nonly=junk\n");
    m.SaveList();
    EXPECT_FALSE(QFileInfo::exists(home.File("data/l.tvr")));
}

TEST_F(ListModelTest, AFailedSaveRaisesTheWriteError) {
    ListModel& m = Open(kSample);
    // The folder "gone" was never made, so the save has nowhere to write, and the message has to
    // name the full path.
    m.SetListPath(home.File("gone/l.tvr"));
    try {
        m.SaveList();
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + home.File("gone/l.tvr"));
    }
}

TEST_F(ListModelTest, TextRoundTripsAsTyped) {
    const QString name = QString::fromUtf8("Caf\u00e9 = \"x\", y");
    // The name contains an equals sign, quotes and a comma, none of which may split or shorten it.
    // The second name is cut to 2047 characters on reading.
    ListModel& m = Open("[main]\nname0=" + name.toUtf8() + "\nname1=" + QByteArray(3000, 'z') + "\n");
    EXPECT_EQ(m.categories[0].name, "Caf\u00e9 = \"x\", y");
    EXPECT_EQ(m.categories[1].name, QString(2047, 'z'));
    // Changed directly in the table, which still holds the line break until the save. Only the
    // reload below shows what reached the file, with a blank in its place.
    m.categories[0].name = "two\nlines";
    m.SaveList();
    m.LoadMainLevel();
    EXPECT_EQ(m.categories[0].name, "two lines");
    EXPECT_EQ(m.CategoryCount(), 2);
}

TEST_F(ListModelTest, AnUnclosedBracketLineOpensNoSectionAndASaveKeepsEveryEntry) {
    // Were "[junk" taken as a header, Beta and Gamma would belong to it, the categories would end
    // at Alpha, and the save would drop the other two from the file.
    ListModel& m = Open("[main]\nname0=Alpha\n[junk\nname1=Beta\nname2=Gamma\n");
    EXPECT_EQ(Column(m.categories, &ListCategory::name), (QStringList{"Alpha", "Beta", "Gamma"}));
    m.SaveList();
    EXPECT_EQ(home.Read("data/l.tvr"), "[main]\nname0=Alpha\nname1=Beta\nname2=Gamma\n");
}

TEST_F(ListModelTest, ASaveIsAFixedPoint) {
    // Quotes the user typed and blanks around a name survive any number of saves;
    // the file an older copy wrote reads as it always did.
    ListModel& m = Open("[main]\nname0=\"\"Live\"\"\nname1=plain\nname2=\"  padded \"\nname3='x'\n");
    EXPECT_EQ(Column(m.categories, &ListCategory::name), (QStringList{"\"Live\"", "plain", "  padded ", "x"}));
    m.SaveList();
    // The comparison starts from the first save, not from the text opened: 'x' is read as x, so
    // the original single quotes are not expected back.
    const QByteArray first = home.Read("data/l.tvr");
    for (int save = 0; save < 3; ++save) {
        m.LoadMainLevel();
        EXPECT_EQ(Column(m.categories, &ListCategory::name), (QStringList{"\"Live\"", "plain", "  padded ", "x"}));
        m.SaveList();
        EXPECT_EQ(home.Read("data/l.tvr"), first);
    }
}

TEST_F(ListModelTest, ALevelFullToTheLimitKeepsEveryEntryRead) {
    QByteArray text = "[main]\n";
    // Two names more than the limit are offered. Count and table size both stop at the limit, and
    // the save with its reload must not lose the last entry.
    for (int i = 0; i < ListModel::kMaxEntries + 2; ++i) text += "name" + QByteArray::number(i) + "=c\n";
    ListModel& m = Open(text);
    EXPECT_EQ(m.CategoryCount(), ListModel::kMaxEntries);
    EXPECT_EQ(m.categories.size(), ListModel::kMaxEntries);
    m.SaveList();
    m.LoadMainLevel();
    EXPECT_EQ(m.CategoryCount(), ListModel::kMaxEntries);
}

TEST_F(ListModelTest, EachEditTellsItsLevelAndPlaceOnceWritten) {
    const auto confirm = [](const QString&) { return true; };
    // Inserted and removed lines give level, first place and number of entries; changed lines give
    // level and place. Places are section numbers in the whole table, never rows of the shown one.
    // Where one edit touches several levels, the parents are told before what hangs below them.
    const struct {
        const char* what;
        std::function<void(ListModel&)> edit;
        QStringList inserted, changed, removed;
    } cases[] = {
        {"items at the end of the item table", [](ListModel& m) { m.AddItems({{"x", "u1"}, {"y", "u2"}}, 2); },
         {"Afleveringen 3 2"}, {}, {}},
        {"a new category and sub-category with their items",
         [](ListModel& m) { m.AddToTitle("Opened", "Opened", {{"a", "/v/a"}}); },
         {"Main 2 1", "Titels 3 1", "Afleveringen 3 1"}, {}, {}},
        {"a new sub-category in an existing category",
         [](ListModel& m) { m.AddItemsToNewTitle({{"a", "/v/a"}, {"b", "/v/b"}}, "Live", 1); },
         {"Titels 3 1", "Afleveringen 3 2"}, {}, {}},
        {"a category", [](ListModel& m) { m.AddCategory("News"); }, {"Main 2 1"}, {}, {}},
        {"a sub-category", [](ListModel& m) { m.AddTitle("Live", 1); }, {"Titels 3 1"}, {}, {}},
        {"a category renamed", [](ListModel& m) { m.RenameCategory(1, "Fun"); }, {}, {"Main 1"}, {}},
        {"a sub-category renamed", [](ListModel& m) { m.RenameTitle(2, "Talks"); }, {}, {"Titels 2"}, {}},
        {"an item changed", [](ListModel& m) { m.ChangeItem(1, "Parrot", "http://a/p"); }, {}, {"Afleveringen 1"}, {}},
        {"a position the level does not hold", [](ListModel& m) { m.RenameTitle(3, "none"); }, {}, {}, {}},
        {"an item deleted",
         [&](ListModel& m) {
             // The item is picked by its row: sub-category 0 shows items 0 and 2, so row 1 is
             // Backstage, and the signal gives its section number, 2.
             m.currentLevel = ListLevel::Items;
             m.selectedTitle = 0;
             m.LoadItemLevel();
             m.selectedItem = 1;  // Backstage
             m.DeleteSelected(confirm);
         },
         {}, {}, {"Afleveringen 2 1"}},
        // Category 0 goes with its sub-categories 0 and 2 (numbered 1 once 0
        // went); the items of sub-category 0 are 0 and 2 (numbered 1 once 0 went).
        {"a category deleted with all below it",
         [&](ListModel& m) {
             // Opening left the level at Categories, so choosing the category is enough. Each
             // removal is numbered as the table stands after the ones before it, so a listener has
             // to apply them in the order told.
             m.selectedMain = 0;
             m.DeleteSelected(confirm);
         },
         {}, {}, {"Main 0 1", "Titels 0 1", "Afleveringen 0 1", "Afleveringen 1 1", "Titels 1 1"}},
        {"a deletion not confirmed", [](ListModel& m) { m.DeleteSelected([](const QString&) { return false; }); }, {}, {},
         {}},
    };
    for (const auto& c : cases) {
        ListModel& m = Open(kSample);
        // Drops the reset recorded by opening. The zero checked below then proves that no edit
        // fell back on a full reset in place of its exact signal.
        told->Clear();
        c.edit(m);
        EXPECT_EQ(Told::Of(told->inserted), c.inserted) << c.what;
        EXPECT_EQ(Told::Of(told->changed), c.changed) << c.what;
        EXPECT_EQ(Told::Of(told->removed), c.removed) << c.what;
        EXPECT_EQ(told->resets.count(), 0) << c.what;
        // What was told is in the file: a fresh read gives the same tables.
        ListModel reread;
        reread.OpenList(home.File("data/l.tvr"));
        EXPECT_EQ(Column(reread.categories, &ListCategory::name), Column(m.categories, &ListCategory::name)) << c.what;
        EXPECT_EQ(Column(reread.titles, &ListTitle::name), Column(m.titles, &ListTitle::name)) << c.what;
        EXPECT_EQ(Column(reread.items, &ListItem::name), Column(m.items, &ListItem::name)) << c.what;
        EXPECT_EQ(Column(reread.items, &ListItem::url), Column(m.items, &ListItem::url)) << c.what;
    }
}

TEST_F(ListModelTest, AnImportIntoASubCategoryNotShownIsToldWithTheShownTablesAlreadyFiltered) {
    ListModel& m = Open(kSample);
    // Both selections are set before EnterLevel, which reads them to decide which items are shown.
    m.selectedMain = 0;
    m.selectedTitle = 0;
    m.EnterLevel(ListLevel::Items);
    EXPECT_EQ(Told::Of(told->levels), QStringList{"Afleveringen"});
    QStringList shownWhenTold;
    // Reads the shown table at the moment of the signal, not after AddItems returns, so it fails
    // if the rows are filtered only once listeners have been told. It writes to a local, so the
    // model must emit no insertion after this test's body ends.
    QObject::connect(&m, &ListModel::entriesInserted, [&] { shownWhenTold = Column(m.ShownItems(), &ListItem::name); });
    // Into "Sketches" while "Concerts" is shown: told, yet the rows shown stay.
    m.AddItems({{"Elsewhere", "http://b/1"}}, 1);
    EXPECT_EQ(Told::Of(told->inserted), QStringList{"Afleveringen 3 1"});
    EXPECT_EQ(shownWhenTold, (QStringList{"Opening night", "Backstage"}));
    // Into the sub-category shown: the shown table has it when told.
    m.AddItems({{"Encore", "http://b/2"}}, 0);
    EXPECT_EQ(Told::Of(told->inserted), (QStringList{"Afleveringen 3 1", "Afleveringen 4 1"}));
    EXPECT_EQ(shownWhenTold, (QStringList{"Opening night", "Backstage", "Encore"}));
    // "Elsewhere" took section 3 and is hidden, so "Encore" is section 4 though it sits in row 2.
    EXPECT_EQ(m.shownItemSections, (QList<int>{0, 2, 4}));
    EXPECT_EQ(told->resets.count(), 1);
}

TEST_F(ListModelTest, EnteringALevelReadsItAndTellsIt) {
    ListModel& m = Open(kSample);
    m.selectedMain = 1;
    m.EnterLevel(ListLevel::SubCategories);
    EXPECT_EQ(Column(m.ShownTitles(), &ListTitle::name), QStringList{"Sketches"});
    m.EnterLevel(ListLevel::Categories);
    m.EnterLevel(ListLevel::Categories);  // again: still told
    EXPECT_EQ(Told::Of(told->levels), (QStringList{"Titels", "Main", "Main"}));
    EXPECT_EQ(m.currentLevel, ListLevel::Categories);
    // A list opened goes to its top level.
    m.EnterLevel(ListLevel::Items);
    // Without an argument the same path is opened again. The level falls back from Items to
    // Categories, and a second reset is told.
    m.OpenList();
    EXPECT_EQ(m.currentLevel, ListLevel::Categories);
    EXPECT_EQ(told->resets.count(), 2);
}

TEST_F(ListModelTest, LevelNamesAsPlacesKeepThem) {
    // Covers the way there and back for all three levels. That alone would still pass if both
    // functions changed together, so the spelling of one name is fixed below; text stored earlier
    // depends on it.
    for (ListLevel level : {ListLevel::Categories, ListLevel::SubCategories, ListLevel::Items})
        EXPECT_EQ(LevelFromText(LevelText(level)), level);
    EXPECT_EQ(LevelText(ListLevel::Items), "Afleveringen");
    // Unknown text gives no level at all, not a default one, so a caller has to choose what to do
    // then.
    EXPECT_EQ(LevelFromText("Somewhere"), std::nullopt);
}

}  // namespace
