/*
 * Walks the add-URL wizard through its four pages by clicking its buttons and setting its fields,
 * then compares the list file, dumped as sorted section/key=value lines, with the lines it held
 * before plus those expected. Open builds the list and the wizard and shows the first page, so it
 * has to run before the other helpers; ToItemPage moves on to the last page, FillItem sets title
 * and address, and one more Next finishes. Tests of title lookup and playlist import add a local
 * server or a scripted yt-dlp and turn the event loop with ProcessEventsUntil, to look at the
 * windows while work is still pending.
 */
#include "list_fixture.h"

#include "platform/app_error.h"
#include "platform/signal_awaiter.h"
#include "wizard/add_url_wizard.h"
#include "wizard/web_playlist_dialog.h"
#include "fixture_server.h"
#include "net/http_client.h"
#include "sources/page_title.h"
#include "support/process_events_until.h"
#include "support/search_path.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Categories 0 and 1; category 0 owns the sub-categories of sections 2 and 5,
// category 2 (Empty) owns none.
const QByteArray kList =
    "[main]\nname0=Music\nname1=Drama\nname2=Empty\n"
    "[Title0]\nname=Sketches\nmainid=1\n[Title1]\nname=Plays\nmainid=1\n[Title2]\nname=Concerts\nmainid=0\n"
    "[Title3]\nname=Radio\nmainid=1\n[Title4]\nname=Films\nmainid=1\n[Title5]\nname=Operas\nmainid=0\n"
    "[URL0]\nname=Opening\ntitelid=2\nurl=http://v.example/0\n";

// A press of the left button inside a field.
void Press(QWidget* widget) {
    // The point is in the widget's own coordinates and is mapped for the global position the event
    // also carries.
    const QPointF at(4, 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers the press before it returns, so a caller can check its effect at once,
    // without turning the event loop.
    QApplication::sendEvent(widget, &press);
}

// Holds one list and one wizard on it per test. A test may call Open again, as the lookup tests do
// in their loops, to start over with a fresh list file and a fresh wizard.
struct WizardTest : ::testing::Test {
    void Open(const QByteArray& list) {
        fixture = std::make_unique<ListFixture>(list);
        wizard = std::make_unique<AddUrlWizard>(fixture->model);
        wizard->ShowNonModal();
    }
    QWidget* Shown() const { return wizard->pages->currentWidget(); }
    // click() runs the connected slots before it returns and does nothing on a disabled button. On
    // the item page this same button is Finish.
    void Next() { wizard->nextButton->click(); }
    void Choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is emitted here as a real choice would do.
        emit box->activated(index);
    }
    // Sets the fields directly, so it works whichever page is shown; the cancel test relies on
    // that.
    void FillItem(const QString& title, const QString& url) {
        wizard->itemTitle->setText(title);
        wizard->itemAddress->setText(url);
    }
    // Through the pages to the item page, choosing on the way.
    void ToItemPage(const std::function<void()>& onMainPage, const std::function<void()>& onTitlePage) {
        // The first Next leaves the intro page, the second the main category page and the third
        // the sub-category page. Each callback therefore runs while its own page is shown; an
        // empty one accepts what the page has preselected.
        Next();
        onMainPage();
        Next();
        onTitlePage();
        Next();
    }
    void NewMain(const QString& name) {
        // Pressing comes first, as a user would click into the field before typing; the press is
        // what the option beside the field has to react to.
        Press(wizard->newMainName);
        wizard->newMainName->setText(name);
    }
    void NewTitle(const QString& name) {
        Press(wizard->newSubName);
        wizard->newSubName->setText(name);
    }

    // Members are destroyed in reverse order, so the wizard goes before the fixture that owns the
    // model it was built on. Keep this order.
    std::unique_ptr<ListFixture> fixture;
    std::unique_ptr<AddUrlWizard> wizard;
};

TEST_F(WizardTest, NewCategoryAndSubCategoryInAFullList) {
    // Four categories, nine sub-categories and thirty items are numbered from 0, so the next free
    // places are name4, Title9 and URL30, the numbers expected below.
    Open(MakeList(4, 9, 30));
    const QStringList before = fixture->Dump();
    ToItemPage([&] { NewMain("Comedy"); }, [&] { NewTitle("Vure"); });
    FillItem("Pilot", "http://v.example/pilot");
    Next();

    QStringList expected = before;
    // The new records must point at each other: the item's titelid=9 names the new Title9, whose
    // mainid=4 names the new name4. The spelling titelid is the key as it stands in the file.
    expected << "main/name4=Comedy" << "Title9/name=Vure" << "Title9/mainid=4" << "URL30/name=Pilot"
             << "URL30/titelid=9" << "URL30/url=http://v.example/pilot";
    // Dump gives its lines sorted, so the appended ones have to be sorted in before the lists can
    // be compared.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fixture->Dump(), expected);
    EXPECT_FALSE(wizard->isVisible());
    // The list was opened again: Comedy is the fifth category shown.
    EXPECT_EQ(fixture->model.currentLevel, ListLevel::Categories);
    EXPECT_EQ(fixture->model.categories.value(4).name, "Comedy");
    EXPECT_EQ(fixture->model.ItemCount(), 31);
}

// One choice of category and sub-category with the lines it must add. Positions count within a
// box, while the ids in the added lines are section numbers of the file.
struct FinishCase {
    const char* name;
    int main;           // position in mainCategoryBox
    int title;          // position in subCategoryBox; -1: a new sub-category "Live"
    QStringList added;  // besides URL1/name and URL1/url
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure,
// where it would otherwise print the raw bytes of the struct.
void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

class WizardFinishTest : public WizardTest, public ::testing::WithParamInterface<FinishCase> {};

// kList holds just URL0, so the new item becomes URL1 in every case; what differs is the titelid,
// and for a new sub-category the section added for it.
TEST_P(WizardFinishTest, WritesTheItemUnderTheChosenSubCategory) {
    const FinishCase& c = GetParam();
    Open(kList);
    ToItemPage([&] { Choose(wizard->mainCategoryBox, c.main); },
               [&] {
                   // Without a choice from the box, title -1 takes the other branch and names a
                   // new sub-category, which gets section 6 because kList ends at Title5.
                   if (c.title >= 0) Choose(wizard->subCategoryBox, c.title);
                   else NewTitle("Live");
               });
    FillItem("Clip", "http://v.example/clip");
    Next();
    QStringList expected = DumpOf(kList) + c.added;
    expected << "URL1/name=Clip" << "URL1/url=http://v.example/clip";
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fixture->Dump(), expected);
}

// Box position and section number differ on purpose. Category 0 owns sections 2 and 5, so position
// 1 there must give titelid=5; category 1 owns 0, 1, 3 and 4, so position 3 must give titelid=4. A
// mix-up of the two numbers would fail here.
INSTANTIATE_TEST_SUITE_P(
    Wizard, WizardFinishTest,
    ::testing::Values(FinishCase{"SecondSubCategoryGivesItsSection", 0, 1, {"URL1/titelid=5"}},
                      FinishCase{"FirstSubCategoryOfAnotherCategory", 1, 0, {"URL1/titelid=0"}},
                      FinishCase{"FourthSubCategory", 1, 3, {"URL1/titelid=4"}},
                      FinishCase{"NewSubCategoryUnderAnExistingCategory", 1, -1,
                                 {"Title6/name=Live", "Title6/mainid=1", "URL1/titelid=6"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Position 1 under category 0 is section 5, but under category 1 it is section 1. A wizard that
// looked the position up in the model at Finish would write titelid=1 once the main window has
// moved on.
TEST_F(WizardTest, TheChosenSubCategoryHoldsEvenWhenTheMainWindowShowsAnotherCategory) {
    Open(kList);
    ToItemPage([&] { Choose(wizard->mainCategoryBox, 0); }, [&] { Choose(wizard->subCategoryBox, 1); });
    fixture->model.LoadTitleLevel(1);  // the user browses the main window meanwhile
    FillItem("Clip", "http://v.example/clip");
    Next();
    EXPECT_TRUE(fixture->Dump().contains("URL1/titelid=5"));
}

// The same wizard is shown and finished twice without a new Open. The second item must take the
// next number, and the repeated address must not make it replace or drop the first.
TEST_F(WizardTest, TwoRunsWriteTwoItems) {
    Open(kList);
    for (const char* title : {"One", "Two"}) {
        wizard->ShowNonModal();
        ToItemPage([] {}, [] {});
        FillItem(title, "http://v.example/x");
        Next();
    }
    const QStringList dump = fixture->Dump();
    EXPECT_TRUE(dump.contains("URL1/name=One"));
    EXPECT_TRUE(dump.contains("URL2/name=Two"));
}

TEST_F(WizardTest, CancelOnAnyPageWritesNothing) {
    Open(kList);
    // The count is the number of Next clicks before Cancel: 0 cancels on the intro page, 3 on the
    // item page. Names are typed on the way where their page is reached, so the later rounds
    // cancel with a new category and sub-category already entered.
    for (int pages = 0; pages < 4; ++pages) {
        wizard->ShowNonModal();
        for (int i = 0; i < pages; ++i) {
            if (i == 1) NewMain("Comedy");
            if (i == 2) NewTitle("Vure");
            Next();
        }
        FillItem("Clip", "http://v.example/clip");
        wizard->cancelButton->click();
        // The page count is streamed into the message, since a failure would otherwise not tell
        // which round it came from.
        EXPECT_FALSE(wizard->isVisible()) << pages;
        EXPECT_EQ(fixture->Dump(), DumpOf(kList)) << pages;
    }
}

TEST_F(WizardTest, NextAndBackWalkThePagesInLine) {
    Open(kList);
    EXPECT_EQ(Shown(), wizard->introPage);
    EXPECT_FALSE(wizard->backButton->isEnabled());
    // Each row is one click and the state expected after it: the page, the caption of the Next
    // button and whether Back is enabled. Rows depend on those before them. The last one clicks
    // Back on the intro page, where it is disabled, and so must change nothing.
    const struct {
        QPushButton* button;
        QWidget* page;
        const char* next;
        bool back;
    } steps[] = {
        {wizard->nextButton, wizard->mainPage, "&Next", true},  {wizard->nextButton, wizard->subCategoryPage, "&Next", true},
        {wizard->nextButton, wizard->itemPage, "Finish", true}, {wizard->backButton, wizard->subCategoryPage, "&Next", true},
        {wizard->nextButton, wizard->itemPage, "Finish", true}, {wizard->backButton, wizard->subCategoryPage, "&Next", true},
        {wizard->backButton, wizard->mainPage, "&Next", true},  {wizard->backButton, wizard->introPage, "&Next", false},
        {wizard->backButton, wizard->introPage, "&Next", false},
    };
    for (const auto& step : steps) {
        step.button->click();
        EXPECT_EQ(Shown(), step.page);
        EXPECT_EQ(wizard->nextButton->text(), step.next);
        EXPECT_EQ(wizard->backButton->isEnabled(), step.back);
    }
    EXPECT_EQ(fixture->Dump(), DumpOf(kList));
}

// Two kinds of state are told apart here: names and options of the category pages go back to their
// defaults when the wizard is shown again, while the item's title and address survive a cancel.
TEST_F(WizardTest, ShowingAgainStartsOverButKeepsTheItemFields) {
    Open(kList);
    ToItemPage([&] { NewMain("Comedy"); }, [&] { NewTitle("Vure"); });
    FillItem("Clip", "http://v.example/clip");
    wizard->cancelButton->click();
    wizard->ShowNonModal();
    EXPECT_EQ(Shown(), wizard->introPage);
    EXPECT_TRUE(wizard->newSubName->text().isEmpty());
    EXPECT_TRUE(wizard->newMainName->text().isEmpty());
    EXPECT_TRUE(wizard->existingMainOption->isChecked());
    EXPECT_TRUE(wizard->existingSubOption->isChecked());
    EXPECT_EQ(wizard->nextButton->text(), "&Next");
    EXPECT_FALSE(wizard->backButton->isEnabled());
    EXPECT_EQ(wizard->itemTitle->text(), "Clip");
    EXPECT_EQ(wizard->itemAddress->text(), "http://v.example/clip");
}

// The first box lists all three categories of kList. After Drama is chosen, the second must list
// its four sub-categories in file order and leave out Concerts and Operas, which belong to Music.
TEST_F(WizardTest, PagesFillTheirChoicesFromTheList) {
    Open(kList);
    Next();
    EXPECT_EQ(wizard->mainCategoryBox->count(), 3);
    EXPECT_EQ(wizard->mainCategoryBox->currentText(), "Music");
    Choose(wizard->mainCategoryBox, 1);
    Next();
    QStringList titles;
    for (int i = 0; i < wizard->subCategoryBox->count(); ++i) titles << wizard->subCategoryBox->itemText(i);
    EXPECT_EQ(titles, QStringList({"Sketches", "Plays", "Radio", "Films"}));
    EXPECT_EQ(wizard->subCategoryBox->currentIndex(), 0);
    EXPECT_TRUE(wizard->subCategoryBox->isEnabled());
}

// A category that is not yet written cannot own sub-categories, so the next page must offer only a
// new one. The second half checks that this lock is lifted again and does not stick.
TEST_F(WizardTest, ANewMainCategoryLeavesOnlyANewSubCategory) {
    Open(kList);
    Next();
    NewMain("Comedy");
    EXPECT_TRUE(wizard->newMainOption->isChecked());
    Next();
    EXPECT_FALSE(wizard->existingSubOption->isEnabled());
    EXPECT_FALSE(wizard->subCategoryBox->isEnabled());
    EXPECT_TRUE(wizard->newSubOption->isChecked());
    // Back to an existing category: the existing sub-categories can be chosen again.
    wizard->backButton->click();
    // Choosing in the box must by itself switch the option back to an existing category; the test
    // never clicks the radio button.
    Choose(wizard->mainCategoryBox, 1);
    EXPECT_TRUE(wizard->existingMainOption->isChecked());
    Next();
    EXPECT_TRUE(wizard->existingSubOption->isEnabled());
    EXPECT_TRUE(wizard->subCategoryBox->isEnabled());
}

TEST_F(WizardTest, ClickingANewNameFieldChoosesItsOptionAndLocksTheChoice) {
    Open(kList);
    Next();
    Next();
    NewTitle("Live");
    EXPECT_TRUE(wizard->newSubOption->isChecked());
    EXPECT_FALSE(wizard->subCategoryBox->isEnabled());
    wizard->backButton->click();
    // The sub-category box is checked while the main category page is still shown, so the
    // unlocking has to come from the choice itself and not from moving to the next page.
    Choose(wizard->mainCategoryBox, 1);  // an existing category unlocks the choice again
    EXPECT_TRUE(wizard->subCategoryBox->isEnabled());
}

TEST_F(WizardTest, ChoosingAnotherSubCategoryBringsTheItemCountUpToDate) {
    Open(kList);
    ToItemPage([] {}, [] {});
    wizard->backButton->click();
    // This writes the list file behind the model's back, adding a second item.
    fixture->home.Write("data/data.tvr", kList + "[URL1]\nname=Elsewhere\ntitelid=0\nurl=http://v.example/1\n");
    NewTitle("Live");
    Choose(wizard->subCategoryBox, 1);
    EXPECT_TRUE(wizard->existingSubOption->isChecked());
    // The chosen sub-category is section 5, yet the items belong to sections 2 and 0. The count of
    // 2 therefore covers the whole list, and shows that the file was read again.
    EXPECT_EQ(fixture->model.ItemCount(), 2);
}

// Input that Finish must turn down. mainName is used only when main is -1, and titleName only when
// newTitle is set; with newTitle false the sub-category page is left as it comes up.
struct RefusalCase {
    const char* name;
    // A pointer to one of the constants at namespace scope, which live as long as the cases do.
    const QByteArray* list;
    int main;                // position in mainCategoryBox, -1: a new main category
    const char* mainName;
    bool newTitle;
    const char* titleName;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class WizardRefusalTest : public WizardTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refusal is quiet: the wizard stays open on its last page and no exception comes out, unlike
// the failed write tested further down.
TEST_P(WizardRefusalTest, StaysOnTheItemPageAndWritesNothing) {
    const RefusalCase& c = GetParam();
    Open(*c.list);
    ToItemPage(
        [&] {
            if (c.main < 0) NewMain(c.mainName);
            else Choose(wizard->mainCategoryBox, c.main);
        },
        [&] {
            if (c.newTitle) NewTitle(c.titleName);
        });
    FillItem("Clip", "http://v.example/clip");
    Next();
    EXPECT_EQ(Shown(), wizard->itemPage);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(fixture->Dump(), DumpOf(*c.list));
}

const QByteArray kEmpty = "";

// The blank name of two spaces must count as empty. Category 2 has no sub-category, so going on
// without naming a new one leaves nothing to file the item under.
INSTANTIATE_TEST_SUITE_P(Wizard, WizardRefusalTest,
                         ::testing::Values(RefusalCase{"EmptyNewMainName", &kList, -1, "", true, "Vure"},
                                           RefusalCase{"BlankNewMainName", &kList, -1, "  ", true, "Vure"},
                                           RefusalCase{"EmptyNewSubName", &kList, 0, "", true, ""},
                                           RefusalCase{"NoSubCategoryToTake", &kList, 2, "", false, ""},
                                           RefusalCase{"NoMainCategoryToTake", &kEmpty, 0, "", true, "Vure"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardTest, AFailedWriteKeepsTheWizardOpen) {
    Open(kList);
    // The test makes no folder named gone, so the model now points at a path where saving is
    // expected to fail.
    fixture->model.OpenList(fixture->home.File("gone/data.tvr"));
    ToItemPage([&] { NewMain("Comedy"); }, [&] { NewTitle("Vure"); });
    FillItem("Clip", "http://v.example/clip");
    // Next is called directly and not through a click, because Qt does not support exceptions that
    // leave a slot invoked by a signal.
    EXPECT_THROW(wizard->Next(), AppError);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(Shown(), wizard->itemPage);
}

TEST_F(WizardTest, ShowModalBlocksUntilTheWizardCloses) {
    Open(kList);
    wizard->close();
    bool wasModal = false;
    // Queued before ShowModal, which does not return until the wizard closes. The timer fires
    // inside the modal run, looks at the state there and cancels; without it the test would hang.
    QTimer::singleShot(0, wizard.get(), [&] {
        wasModal = wizard->isModal() && wizard->isVisible();
        wizard->cancelButton->click();
    });
    wizard->ShowModal();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(wizard->isVisible());
}

TEST_F(WizardTest, LeavingTheAddressNamesTheItemFromItsPageWithoutHoldingTheWizardUp) {
    const SearchPath noYtDlp(false);  // the page's own <title> then
    FixtureServer site;
    // The answer is held until Release, which gives the test a moment when the lookup is surely
    // pending. The title carries an entity, a line break and outer blanks so that its clean-up is
    // tested too.
    site.Route("/show", FixtureServer::Response{.body = "<html><head><title> Concert &amp;\n Co </title></head></html>",
                                                .held = true});
    HttpClient client;
    ServiceSettings services;
    for (const bool userTypes : {false, true}) {
        SCOPED_TRACE(userTypes ? "the user names it meanwhile" : "the page names it");
        Open(kList);
        wizard->lookUpTitle = [&](QString address, CancelToken token) {
            return LookUpPageTitle(client, services, std::move(address), std::move(token));
        };
        ToItemPage([] {}, [] {});
        FillItem("", site.Url("/show"));
        // Setting the text from code does not emit editingFinished, which Qt sends on Return or
        // when the field loses focus, so leaving the field is imitated here.
        emit wizard->itemAddress->editingFinished();
        ASSERT_TRUE(ProcessEventsUntil([&] { return site.HeldCount() == 1; }));
        // The wizard goes on meanwhile.
        EXPECT_TRUE(wizard->itemTitle->text().isEmpty());
        if (userTypes) wizard->itemTitle->setText("Mine");
        site.Release();
        // In the second round the title is already set, so this waits just for the client to
        // become idle: the late answer must have arrived before the check that it did not
        // overwrite the user's title.
        ProcessEventsUntil([&] { return !wizard->itemTitle->text().isEmpty() && !client.Busy(); }, 5000);
        ProcessEventsUntil([&] { return !client.Busy(); }, 5000);
        EXPECT_EQ(wizard->itemTitle->text(), userTypes ? "Mine" : "Concert & Co");
    }
}

// Finish pressed while the page's title is looked up waits for it (never an
// empty name), at most a few seconds, then names the item by its address.
TEST_F(WizardTest, FinishWaitsForAPendingTitleThenTakesTheAddress) {
    const SearchPath noYtDlp(false);
    FixtureServer site;
    site.Route("/show", FixtureServer::Response{.body = "<html><head><title>Concert</title></head></html>",
                                                .held = true});
    site.Route("/silent", FixtureServer::Response{.hang = true});
    HttpClient client;
    // A long client timeout keeps the silent request from failing first. The wizard's own limit
    // has to be what ends that wait.
    client.SetTimeout(20000);
    ServiceSettings services;
    const struct {
        const char* page;
        bool answers;
        QString name;
    } cases[] = {{"/show", true, "Concert"}, {"/silent", false, site.Url("/silent")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        Open(kList);
        wizard->lookUpTitle = [&](QString address, CancelToken token) {
            return LookUpPageTitle(client, services, std::move(address), std::move(token));
        };
        ToItemPage([] {}, [] {});
        FillItem("", site.Url(c.page));
        emit wizard->itemAddress->editingFinished();
        // Requests from the first round still count in the second, so there client.Busy() is the
        // part that shows the new lookup has started.
        ASSERT_TRUE(ProcessEventsUntil([&] { return site.Requests().size() > 0 && client.Busy(); }));
        QElapsedTimer clock;
        // Started before Finish is pressed, so the measured time covers the whole wait.
        clock.start();
        Next();
        // Nothing written yet; the wizard stays drawn and answers.
        ProcessEventsUntil([] { return false; }, 200);
        EXPECT_TRUE(wizard->isVisible());
        EXPECT_FALSE(fixture->Dump().contains("URL1/url=" + site.Url(c.page)));
        if (c.answers) site.Release();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !wizard->isVisible(); }, 6000));
        // The wait's timer is a coarse one, which may fire up to 5 % early.
        if (!c.answers) {
            // The lower bound takes 5 % off the limit for the coarse timer and 50 ms more as
            // slack: a limit of 4000 would have to last at least 3750. The 6000 ms above is the
            // upper bound.
            EXPECT_GE(clock.elapsed(), AddUrlWizard::kTitleWaitMs * 95 / 100 - 50);
        }
        EXPECT_TRUE(fixture->Dump().contains("URL1/name=" + c.name)) << fixture->Dump().join('\n').toStdString();
    }
}

// The wizard merely announces the request with the address; opening the dialog is left to whoever
// listens, a part the test plays itself.
TEST_F(WizardTest, ImportWebPlaylistTakesTheTypedAddressAlong) {
    Open(kList);
    ToItemPage([] {}, [] {});
    FillItem("", "http://feeds.test/channel");
    QStringList asked;
    QObject::connect(wizard.get(), &AddUrlWizard::webPlaylistRequested, [&](const QString& a) { asked << a; });
    // Found by object name, so renaming the button's object breaks this test even if the caption
    // stays.
    auto* button = wizard->findChild<QPushButton*>("importWebPlaylistButton");
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(asked, QStringList{"http://feeds.test/channel"});
    WebPlaylistDialog dialog(fixture->model);
    dialog.Open(asked.value(0));
    EXPECT_EQ(dialog.address->text(), "http://feeds.test/channel");
}

// "Follow...": the typed address goes to whoever follows it, and the wizard
// makes way (its modal run would keep the window from the user).
TEST_F(WizardTest, FollowTakesTheTypedAddressAlong) {
    Open(kList);
    // Leaving the field for the button asks for the page's title; the
    // lookup is called off once the wizard makes way.
    CancelToken lookup;
    // This lookup waits for the wizard's own follow signal. After the wait it uses only token, a
    // parameter kept in the coroutine's frame. If nobody cancelled it, it would deliver a title
    // too late, which the check for an empty itemTitle is there to catch.
    wizard->lookUpTitle = [&](QString, CancelToken token) -> QCoro::Task<QString> {
        lookup = token;
        Emitted followed(wizard.get(), &AddUrlWizard::followRequested);
        co_await followed;
        token->ThrowIfCanceled();
        co_return QString("a title too late");
    };
    ToItemPage([] {}, [] {});
    FillItem("", "  http://feeds.test/channel.atom ");
    emit wizard->itemAddress->editingFinished();
    // The coroutine runs up to its first wait during the emit above, so the token is already
    // stored here.
    ASSERT_NE(lookup, nullptr);
    EXPECT_FALSE(lookup->Canceled());
    QStringList asked;
    QObject::connect(wizard.get(), &AddUrlWizard::followRequested, [&](const QString& a) { asked << a; });
    auto* button = wizard->findChild<QPushButton*>("followButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Follow...");
    button->click();
    // The blanks typed around the address must be gone by the time it is handed over.
    EXPECT_EQ(asked, QStringList{"http://feeds.test/channel.atom"});
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_TRUE(lookup->Canceled());
    EXPECT_TRUE(wizard->itemTitle->text().isEmpty());
    EXPECT_EQ(fixture->Dump(), DumpOf(kList));
}

}  // namespace

namespace {

// "Import web playlist...": the dialog runs yt-dlp without holding the windows
// up, shows that it works, and Cancel calls it off with the list untouched.
TEST(WebPlaylistDialogTest, ImportsIntoANewSubCategoryOrIsCancelledWithTheListUntouched) {
    ListFixture fixture(kList);
    WebPlaylistDialog dialog(fixture.model);
    dialog.Open();
    dialog.mainCategory->setCurrentIndex(1);  // Drama
    dialog.address->setText("http://feeds.test/slow");
    {
        // The script writes its process id beside itself and then becomes sleep through exec,
        // keeping that id. The file's appearance proves that the program is running, and 30
        // seconds outlast every wait here, so the import cannot end by itself before Cancel.
        const SearchPath ytDlp("echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 30\n");
        const QByteArray before = fixture.home.Read("data/data.tvr");
        dialog.importButton->click();
        EXPECT_TRUE(dialog.Importing());
        EXPECT_FALSE(dialog.progress->isHidden());
        EXPECT_FALSE(dialog.importButton->isEnabled());
        ASSERT_TRUE(ProcessEventsUntil([&] { return QFile::exists(ytDlp.File("pid")); }, 5000));
        dialog.cancelButton->click();
        EXPECT_FALSE(dialog.Importing());
        EXPECT_TRUE(dialog.progress->isHidden());
        EXPECT_EQ(dialog.status->text(), "The import was cancelled; the list is as it was.");
        EXPECT_EQ(fixture.home.Read("data/data.tvr"), before);
    }
    // This yt-dlp prints a playlist with one entry and exits. The playlist's title becomes the
    // name of the new sub-category, Title6 after the six of kList.
    const SearchPath ytDlp(R"(echo '{"title":"Radio feed","entries":[{"url":"http://s/1","title":"One"}]}')");
    bool ended = false;
    QObject::connect(&dialog, &WebPlaylistDialog::importEnded, [&] { ended = true; });
    // The closing message is read from stderr. A failing ASSERT inside the lambda leaves only the
    // lambda, so the checks after it still run.
    const QString messages = StderrOf([&] {
        dialog.importButton->click();
        ASSERT_TRUE(ProcessEventsUntil([&] { return ended; }, 5000));
    });
    EXPECT_TRUE(messages.contains("1 entries have been added.")) << messages.toStdString();
    const QStringList dump = fixture.Dump();
    EXPECT_TRUE(dump.contains("Title6/name=Radio feed") && dump.contains("Title6/mainid=1")) << dump.join('\n').toStdString();
    EXPECT_TRUE(dump.contains("URL1/titelid=6") && dump.contains("URL1/url=http://s/1"));
}

}  // namespace

namespace {

TEST_F(WizardTest, BrowseFillsTheAddressWithAChosenFileAndAnEmptyTitle) {
    Open(kList);
    for (int page = 0; page < 3; ++page) Next();
    ASSERT_EQ(Shown(), wizard->itemPage);
    wizard->browseButton->click();
    auto* dialog = wizard->findChild<QFileDialog*>("browseDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The signal is emitted by hand in place of a pick in the dialog. An empty title is filled
    // with the file's name without folder and extension.
    emit dialog->fileSelected("/videos/Summer trip.mp4");
    EXPECT_EQ(wizard->itemAddress->text(), "/videos/Summer trip.mp4");
    EXPECT_EQ(wizard->itemTitle->text(), "Summer trip");
    // A title the user typed stays.
    wizard->itemTitle->setText("Mine");
    wizard->FileChosen("/videos/other.webm");
    EXPECT_EQ(wizard->itemAddress->text(), "/videos/other.webm");
    EXPECT_EQ(wizard->itemTitle->text(), "Mine");
    dialog->reject();
}

}  // namespace
