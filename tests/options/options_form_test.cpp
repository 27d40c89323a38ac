/*
 * Drives the options window by its public widgets: pages are opened with ShowPage or by clicking
 * buttons, and the results are read back from the window, the wizard, the host's check boxes or
 * the list model. The window and the wizard share one ListFixture, whose model holds a small list
 * of two main categories with one sub-category each. GoogleTest builds the fixture class anew for
 * each test, so no page, text or check state carries over from one test to the next. Within a test
 * the windows are reused, and the loops rely on closing them between passes.
 */
#include "list_fixture.h"

#include "options/about_page.h"
#include "options/general_page.h"
#include "options/options_form.h"
#include "wizard/wizard_form.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// A mainid is the number of the main category that owns the title: Concerts has mainid=0 and so
// belongs to name0, Music, while Sketches belongs to name1, Drama. The tests below depend on these
// positions.
const QByteArray kList =
    "[main]\nname0=Music\nname1=Drama\n"
    "[Title0]\nname=Concerts\nmainid=0\n[Title1]\nname=Sketches\nmainid=1\n";

// The members are built in the order of their declaration, which must stay as it is: the wizard
// takes the fixture's model, and the form takes both the fixture's host and the wizard. They are
// destroyed in reverse, so the form goes before the objects it was given.
struct OptionsTest : ::testing::Test {
    OptionsTest() : fixture(kList), wizard(fixture.model), form(fixture.host, wizard) {
        // Set in the body because the page exists only once the form has been built.
        fixture.browser.page = form.TabSheet2;
    }
    ListFixture fixture;
    TForm4 wizard;
    TForm5 form;
};

TEST_F(OptionsTest, IsAFixedDialogThatStartsOnTheAboutPage) {
    EXPECT_EQ(form.windowTitle(), "Options");
    EXPECT_EQ(form.size(), QSize(703, 347));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.CurrentPage(), OptionsPage::About);
    EXPECT_EQ(form.PageControl1->size(), QSize(399, 328));
    EXPECT_EQ(form.Image1->size(), QSize(139, 331));
    EXPECT_FALSE(form.Image1->pixmap().isNull());
}

TEST_F(OptionsTest, BothWindowsOpenCentredOnTheScreen) {
    for (QWidget* window : {static_cast<QWidget*>(&form), static_cast<QWidget*>(&wizard)}) {
        window->show();
        // The centres are whole pixels, so an odd and an even size can differ by a pixel in each
        // direction; the limit of 2 is the sum of both.
        const QPoint offset = window->frameGeometry().center() - window->screen()->availableGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << qPrintable(window->objectName());
        window->close();
    }
}

// Each way in from the main window's menus.
TEST_F(OptionsTest, EveryTriggerSelectsItsPageAndShowsTheWindow) {
    // The List page has no button of its own in the column, hence the nullptr: for that case the
    // comparison below expects all five buttons to be unchecked.
    const struct {
        OptionsPage page;
        QWidget* sheet;
        QPushButton* pressed;  // the page's button, shown pressed
    } cases[] = {
        {OptionsPage::GeneralSettings, form.TabSheet1, form.SpeedButton1},
        {OptionsPage::List, form.TabSheet2, nullptr},
        {OptionsPage::SearchVideos, form.TabSheet3, form.SpeedButton4},
        {OptionsPage::OnlinePlaylists, form.TabSheet5, form.SpeedButton5},
        {OptionsPage::About, form.TabSheet6, form.SpeedButton10},
        {OptionsPage::HtmlParser, form.TabSheet4, form.SpeedButton6},
    };
    // One window goes through the cases in turn without being closed, so each pass also proves
    // that the button of the page before has been released.
    for (const auto& c : cases) {
        form.ShowPage(c.page);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.PageControl1->currentWidget(), c.sheet);
        for (QPushButton* button : {form.SpeedButton1, form.SpeedButton4, form.SpeedButton5, form.SpeedButton6,
                                    form.SpeedButton10})
            EXPECT_EQ(button->isChecked(), button == c.pressed) << qPrintable(button->objectName());
    }
}

// The form starts on the About page and the table visits that page last, so each click has to
// change the page and none can pass just because its page was already showing.
TEST_F(OptionsTest, PageButtonsSelectTheirPages) {
    form.show();
    const struct {
        QPushButton* button;
        const char* caption;
        QWidget* sheet;
    } cases[] = {
        {form.SpeedButton1, "General Settings", form.TabSheet1}, {form.SpeedButton5, "Online Playlists", form.TabSheet5},
        {form.SpeedButton4, "Search Videos", form.TabSheet3},
        {form.SpeedButton6, "HTML Parser", form.TabSheet4},      {form.SpeedButton10, "About Tavrimo", form.TabSheet6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->text(), c.caption);
        EXPECT_EQ(c.button->size(), QSize(137, 26));
        c.button->click();
        EXPECT_EQ(form.PageControl1->currentWidget(), c.sheet) << c.caption;
        EXPECT_TRUE(c.button->isChecked());
    }
}

// Lists the buttons from top to bottom as they should appear, which is not the order of their
// numbers.
TEST_F(OptionsTest, ButtonsAreInTheirOrderWithAWiderGapBeforeClose) {
    const QPushButton* column[] = {form.SpeedButton1, form.SpeedButton2, form.SpeedButton5, form.SpeedButton4,
                                   form.SpeedButton6, form.SpeedButton10, form.SpeedButton3};
    int gap = 0;
    for (size_t i = 1; i < std::size(column); ++i) {
        // QRect::bottom() is the last row inside the rectangle, so buttons that touch give 1 and
        // not 0. A button at y 0 with height 26 has its bottom at 25, and a neighbour at y 26
        // gives 1; zero or less would be an overlap.
        const int here = column[i]->y() - column[i - 1]->geometry().bottom();
        EXPECT_GT(here, 0);
        if (i + 1 < std::size(column)) {
            // With seven buttons, i from 1 to 5 collects the widest ordinary gap, and i = 6, the
            // close button, is compared with it.
            gap = std::max(gap, here);
        } else {
            EXPECT_GT(here, gap);
        }
    }
    EXPECT_EQ(form.SpeedButton3->text(), "Close Options");
}

TEST_F(OptionsTest, ListManagerAndTheListWizardButtonOpenTheWizardBesideTheWindow) {
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(form.SpeedButton2),
                                    static_cast<QAbstractButton*>(form.TabSheet2->SpeedButton9)}) {
        form.ShowPage(OptionsPage::GeneralSettings);
        // click() works on a button whose page is not the current one, as long as it is enabled,
        // so the list page's button can be used while General Settings is showing.
        button->click();
        EXPECT_TRUE(wizard.isVisible());
        EXPECT_FALSE(wizard.isModal());
        EXPECT_TRUE(form.isVisible());
        // Opening the wizard must not count as choosing a page.
        EXPECT_EQ(form.CurrentPage(), OptionsPage::GeneralSettings);
        // Closed so that the second button has to open the wizard itself.
        wizard.close();
    }
}

TEST_F(OptionsTest, ClosingHidesAndKeepsThePageAndTheFields) {
    form.ShowPage(OptionsPage::List);
    form.TabSheet2->Edit1->setText("Half typed");
    form.SpeedButton3->click();
    EXPECT_FALSE(form.isVisible());
    // Plain show() is used because ShowPage would select a page and hide whether the old one was
    // kept.
    form.show();
    EXPECT_EQ(form.CurrentPage(), OptionsPage::List);
    EXPECT_EQ(form.TabSheet2->Edit1->text(), "Half typed");
}

// For each box and each state, the other boxes are set to the opposite state, so a mix-up between
// two boxes shows. With state false, b starts unchecked and the others checked; the click turns b
// on, and all three main boxes then read true, which is !state.
TEST_F(OptionsTest, SettingsBoxesMirrorTheMainWindowBothWays) {
    const struct {
        QCheckBox* mainBox;
        QCheckBox* pageBox;
        const char* label;
    } boxes[] = {
        {&fixture.host.infoDisplay, form.TabSheet1->infoDisplay, "Show video Information display in player."},
        {&fixture.host.playNextFile, form.TabSheet1->playNextFile, "Skip to next at the end of a file."},
        {&fixture.host.showLogo, form.TabSheet1->showLogo, "Show Tavrimo logo at the beginning of a video"},
    };
    for (const auto& b : boxes) {
        EXPECT_EQ(b.pageBox->text(), b.label);
        for (bool state : {false, true}) {
            // Showing the window takes the main window's state ...
            for (auto& other : boxes) other.mainBox->setChecked(!state);
            // Must follow the loop above, which sets b's own box to the opposite state as well.
            b.mainBox->setChecked(state);
            form.ShowPage(OptionsPage::GeneralSettings);
            for (auto& other : boxes) EXPECT_EQ(other.pageBox->isChecked(), other.mainBox->isChecked()) << b.label;
            // ... and a click hands the new state back at once, to that box only.
            b.pageBox->click();
            EXPECT_EQ(b.mainBox->isChecked(), !state) << b.label;
            for (auto& other : boxes) {
                if (&other != &b) {
                    EXPECT_EQ(other.mainBox->isChecked(), !state) << b.label;
                }
            }
            // The next pass changes the main boxes while the window is closed and needs a new
            // showing to carry them over.
            form.close();
        }
    }
}

TEST_F(OptionsTest, ShowingFillsTheCategoryBoxesOfTheSearchAndImportPages) {
    form.ShowPage(OptionsPage::SearchVideos);
    QStringList mains, titles;
    for (int i = 0; i < form.ComboBox5->count(); ++i) mains << form.ComboBox5->itemText(i);
    for (int i = 0; i < form.ComboBox7->count(); ++i) titles << form.ComboBox7->itemText(i);
    EXPECT_EQ(mains, QStringList({"Music", "Drama"}));
    // Both sub-categories are listed although they belong to different main categories, so this
    // box is not narrowed to one of them.
    EXPECT_EQ(titles, QStringList({"Concerts", "Sketches", ""}));  // with the end marker
}

TEST_F(OptionsTest, TheListPageWorksOnTheLevelTheBrowserShows) {
    form.ShowPage(OptionsPage::List);
    // Row 1 is Drama, so the page now adds to that main category.
    fixture.browser.OpenRow(1);
    EXPECT_EQ(form.TabSheet2->Label3->text(), "Add Sub Category:");
    form.TabSheet2->Edit1->setText("Live");
    form.TabSheet2->Button5->click();
    // Title0 and Title1 are taken, so the new entry is number 2, with Drama's number as its
    // mainid. Concerts is missing from the names below because it belongs to Music.
    EXPECT_TRUE(fixture.Dump().contains("Title2/mainid=1"));
    EXPECT_EQ(fixture.model.shownTitleNames, QStringList({"Sketches", "Live"}));
}

}  // namespace
