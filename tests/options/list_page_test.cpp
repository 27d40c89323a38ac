/*
 * Drives the page that adds and renames list entries and checks the list file it writes. Open
 * creates a list in a temporary folder, builds the page on its host, links it to the browser and
 * opens the list again. Rows are then selected or opened through the browser, text goes into the
 * page's fields, and the Add or Edit action changes the file. The edit cases are a table: each
 * names the lines that vanish and the lines that appear, and the rest of the file must stay as it
 * was.
 */
#include "list_fixture.h"

#include "platform/app_error.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Items 0 and 2 belong to Title0 and item 1 to Title1, so in Title0 row 1 is URL2: a row and a
// section number differ there.
const QByteArray kList =
    "[main]\nname0=Music\nname1=Drama\nname2=News\n"
    "[Title0]\nname=Concerts\nmainid=0\n[Title1]\nname=Sketches\nmainid=1\n[Title2]\nname=Daily\nmainid=2\n"
    "[URL0]\nname=Opening\ntitelid=0\nurl=http://v.example/0\n"
    "[URL1]\nname=Parrot\ntitelid=1\nurl=http://v.example/1\n"
    "[URL2]\nname=Backstage\ntitelid=0\nurl=http://v.example/2\n";

// Category 1 (B) owns the sub-categories of sections 4 and 7.
const QByteArray kSplit =
    "[main]\nname0=A\nname1=B\nname2=C\n"
    "[Title0]\nname=T0\nmainid=0\n[Title1]\nname=T1\nmainid=2\n[Title2]\nname=T2\nmainid=0\n"
    "[Title3]\nname=T3\nmainid=2\n[Title4]\nname=T4\nmainid=1\n[Title5]\nname=T5\nmainid=2\n"
    "[Title6]\nname=T6\nmainid=2\n[Title7]\nname=T7\nmainid=1\n";

struct PageTest : ::testing::Test {
    void Open(const QByteArray& list) {
        fixture = std::make_unique<ListFixture>(list);
        page = std::make_unique<ListPage>(fixture->host);
        fixture->browser.page = page.get();
        // The fixture's own opening came before the page existed, so the list is opened again with
        // the page in place.
        fixture->model.OpenList();
    }
    // fixture comes first so that it is destroyed last: page was built from its host.
    std::unique_ptr<ListFixture> fixture;
    std::unique_ptr<ListPage> page;
};

struct EditCase {
    const char* name;
    const QByteArray* list;
    std::function<void(PageBrowser&, ListPage&)> act;
    QStringList removed;  // "section/key=value" lines gone from the file
    QStringList added;    // and lines new in it
};
// Google Test finds PrintTo by argument lookup and prints the name where it would otherwise dump
// the bytes of the object.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class ListPageEditTest : public PageTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ListPageEditTest, ChangesTheListFileAsExpected) {
    const EditCase& c = GetParam();
    Open(*c.list);
    c.act(fixture->browser, *page);
    QStringList expected = DumpOf(*c.list);
    // The assertion makes a case fail when a line it lists as removed was never in the starting
    // list, such as a misspelt one. removeOne takes out one copy, so duplicates would have to be
    // listed one by one.
    for (const QString& line : c.removed) ASSERT_TRUE(expected.removeOne(line)) << qPrintable(line);
    expected += c.added;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fixture->Dump(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    ListPage, ListPageEditTest,
    ::testing::Values(
        EditCase{"AddMainCategory", &kList,
                 [](PageBrowser&, ListPage& p) {
                     p.newName->setText("Comedy");
                     p.addButton->click();
                 },
                 {},
                 {"main/name3=Comedy"}},
        EditCase{"AddMainCategoryEmpty", &kList, [](PageBrowser&, ListPage& p) { p.addButton->click(); }, {}, {}},
        EditCase{"AddMainCategoryBlank", &kList,
                 [](PageBrowser&, ListPage& p) {
                     p.newName->setText("   ");
                     p.addButton->click();
                 },
                 {},
                 {}},
        EditCase{"AddSubCategoryTwice", &kList,
                 [](PageBrowser& b, ListPage& p) {
                     // Category 1 is open, so both entries get mainid=1. The name stays in the
                     // field after the first click, and the second click adds it again under the
                     // next number, Title4 after Title3.
                     b.OpenRow(1);
                     p.newName->setText("Live");
                     p.addButton->click();
                     p.addButton->click();
                 },
                 {},
                 {"Title3/name=Live", "Title3/mainid=1", "Title4/name=Live", "Title4/mainid=1"}},
        EditCase{"AddItem", &kList,
                 [](PageBrowser& b, ListPage& p) {
                     // The first opening enters category 0, the second its row 0, which is Title0;
                     // hence titelid=0 in the new section URL3.
                     b.OpenRow(0);
                     b.OpenRow(0);
                     p.newName->setText("Clip");
                     p.newAddress->setText("http://v.example/new");
                     p.addButton->click();
                 },
                 {},
                 {"URL3/name=Clip", "URL3/titelid=0", "URL3/url=http://v.example/new"}},
        EditCase{"AddItemWithoutAddress", &kList,
                 [](PageBrowser& b, ListPage& p) {
                     b.OpenRow(0);
                     b.OpenRow(0);
                     p.newName->setText("Clip");
                     p.addButton->click();
                 },
                 {},
                 {}},
        EditCase{"RenameCategory", &kList,
                 [](PageBrowser& b, ListPage& p) {
                     b.SelectRow(1);
                     p.editName->setText("Plays");
                     p.editButton->click();
                 },
                 {"main/name1=Drama"},
                 {"main/name1=Plays"}},
        EditCase{"RenameSecondSubCategoryRenamesItsSection", &kSplit,
                 [](PageBrowser& b, ListPage& p) {
                     // In category B row 0 is section 4 and row 1 is section 7, so the rename has
                     // to turn the row into a section number; taken as a section, 1 would hit T1.
                     b.OpenRow(1);
                     b.SelectRow(1);
                     p.editName->setText("Renamed");
                     p.editButton->click();
                 },
                 {"Title7/name=T7"},
                 {"Title7/name=Renamed"}},
        EditCase{"RenameWithEmptyName", &kList,
                 [](PageBrowser& b, ListPage& p) {
                     b.SelectRow(1);
                     p.editName->clear();
                     p.editButton->click();
                 },
                 {},
                 {}},
        EditCase{"RenameCategoryToBlank", &kList,
                 [](PageBrowser& b, ListPage& p) {
                     b.SelectRow(1);
                     p.editName->setText("  ");
                     p.editButton->click();
                 },
                 {},
                 {}},
        // Back from the items, `selectedTitle` holds a section number, not a row.
        EditCase{"RenameSubCategoryBeforeAnyRowIsSelected", &kList,
                 [](PageBrowser& b, ListPage& p) {
                     // Opening Title0 leaves 0 in selectedTitle, which could pass for row 0, yet
                     // the edit must change nothing until a row is selected.
                     b.OpenRow(0);
                     b.OpenRow(0);
                     b.Back();
                     p.editName->setText("Elsewhere");
                     p.editButton->click();
                 },
                 {},
                 {}},
        EditCase{"RenameItemAndCorrectItsAddress", &kList,
                 [](PageBrowser& b, ListPage& p) {
                     b.OpenRow(0);
                     b.OpenRow(0);
                     // Row 1 of Title0 is URL2; URL1 belongs to another sub-category. Name and
                     // address are written in one edit.
                     b.SelectRow(1);
                     p.editName->setText("Back stage");
                     p.editAddress->setText("http://v.example/fixed");
                     p.editButton->click();
                 },
                 {"URL2/name=Backstage", "URL2/url=http://v.example/2"},
                 {"URL2/name=Back stage", "URL2/url=http://v.example/fixed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageTest, AddingACategoryEmptiesTheFieldAndShowsItAsAnotherRow) {
    Open(kList);
    page->newName->setText("Comedy");
    page->AddEntry();
    EXPECT_TRUE(page->newName->text().isEmpty());
    EXPECT_EQ(fixture->model.CategoryCount(), 4);
    EXPECT_EQ(fixture->model.categories.value(3).name, "Comedy");
}

// The field is emptied for a category but not here. ShownTitles lists the open category's entries,
// so Live follows Sketches and the titles of other categories are absent.
TEST_F(PageTest, AddingASubCategoryKeepsItsName) {
    Open(kList);
    fixture->browser.OpenRow(1);
    page->newName->setText("Live");
    page->AddEntry();
    EXPECT_EQ(page->newName->text(), "Live");
    EXPECT_EQ(Column(fixture->model.ShownTitles(), &ListTitle::name), QStringList({"Sketches", "Live"}));
}

// Row 0 of category B is section 4. The first edit must leave the selection a row, because the
// second one translates it again; both renames land in Title4 and Title7 keeps its name.
TEST_F(PageTest, RenamingTwiceWithoutSelectingAgainRenamesTheSameEntry) {
    Open(kSplit);
    fixture->browser.OpenRow(1);
    fixture->browser.SelectRow(0);
    page->editName->setText("First");
    page->EditEntry();
    page->editName->setText("Second");
    page->EditEntry();
    EXPECT_TRUE(fixture->Dump().contains("Title4/name=Second"));
    EXPECT_TRUE(fixture->Dump().contains("Title7/name=T7"));
}

struct LevelCase {
    const char* name;
    int depth;  // rows opened from the top level
    const char* caption;
    bool addressRows;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class ListPageLevelTest : public PageTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ListPageLevelTest, FollowsTheLevelShown) {
    const LevelCase c = GetParam();
    Open(kList);
    // Depth 0 stays at the categories, 1 opens Music, 2 goes on into Concerts.
    for (int i = 0; i < c.depth; ++i) fixture->browser.OpenRow(0);
    EXPECT_EQ(page->addLabel->text(), c.caption);
    // The page itself is never shown, so isVisible would be false throughout; isHidden tells
    // whether the widget itself was hidden.
    for (QWidget* w : {static_cast<QWidget*>(page->newAddressLabel), static_cast<QWidget*>(page->newAddress),
                       static_cast<QWidget*>(page->editAddressLabel), static_cast<QWidget*>(page->editAddress)})
        EXPECT_EQ(!w->isHidden(), c.addressRows) << qPrintable(w->objectName());
    EXPECT_EQ(page->newAddress->isEnabled(), c.addressRows);
    EXPECT_EQ(page->editAddress->isEnabled(), c.addressRows);

    // Opening a list goes back to the top level and locks the address fields.
    fixture->model.OpenList(QString());
    EXPECT_EQ(page->addLabel->text(), "Add Main Category:");
    EXPECT_TRUE(page->newAddress->isHidden());
    EXPECT_FALSE(page->newAddress->isEnabled());
    EXPECT_FALSE(page->editAddress->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(ListPage, ListPageLevelTest,
                         ::testing::Values(LevelCase{"Main", 0, "Add Main Category:", false},
                                           LevelCase{"Titels", 1, "Add Sub Category:", false},
                                           LevelCase{"Afleveringen", 2, "ADD FILE - File Title:", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageTest, StartsAtTheTopLevelWithTheAddressRowsHiddenAndLocked) {
    Open(kList);
    // A second page built after the list was opened: what it shows comes from its constructor, not
    // from an opening it followed.
    ListPage fresh(fixture->host);
    EXPECT_EQ(fresh.addLabel->text(), "Add Main Category:");
    EXPECT_TRUE(fresh.newAddressLabel->isHidden());
    EXPECT_TRUE(fresh.newAddress->isHidden());
    EXPECT_FALSE(fresh.newAddress->isEnabled());
    EXPECT_FALSE(fresh.editAddress->isEnabled());
    EXPECT_TRUE(fresh.wizardLink->isHidden());
    EXPECT_EQ(fresh.addButton->text(), "&Add");
    EXPECT_EQ(fresh.editButton->text(), "&Edit");
}

TEST_F(PageTest, SelectingARowFillsTheNameAndAtTheItemLevelTheAddress) {
    Open(kList);
    fixture->browser.SelectRow(2);
    EXPECT_EQ(page->editName->text(), "News");
    fixture->browser.OpenRow(0);
    fixture->browser.SelectRow(0);
    EXPECT_EQ(page->editName->text(), "Concerts");
    EXPECT_TRUE(page->editAddress->text().isEmpty());
    fixture->browser.OpenRow(0);
    fixture->browser.SelectRow(1);
    EXPECT_EQ(page->editName->text(), "Backstage");
    EXPECT_EQ(page->editAddress->text(), "http://v.example/2");
}

TEST_F(PageTest, AFailedWriteReportsTheListPath) {
    Open(kList);
    // No folder gone is created here, so opening finds no file and the write that follows has
    // nowhere to go; the failure shows up at AddEntry.
    const QString path = fixture->home.File("gone/data.tvr");
    fixture->model.OpenList(path);
    page->newName->setText("Comedy");
    try {
        page->AddEntry();
        // Reached only when AddEntry returns normally, which would mean the failed write went
        // unnoticed.
        FAIL() << "no error raised";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << qPrintable(e.Message());
    }
}

}  // namespace
