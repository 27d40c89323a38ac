/*
 * Tests the options window together with the wizard it opens, using a ListFixture for the host,
 * the list model and the browser. Actions go in through ShowPage, button clicks or changes of the
 * shared PlaybackState, and the checks look at what reached the other side. The settings are
 * tested in both directions, since the general page and the playback state must agree whichever of
 * them changes. GoogleTest builds a new fixture object for each test, so the order of the tests
 * does not matter, while the passes of a loop share one window and leave it closed or on a known
 * page.
 */
#include "list_fixture.h"

#include "options/about_page.h"
#include "options/general_page.h"
#include "options/html_parser_page.h"
#include "options/online_page.h"
#include "options/options_window.h"
#include "options/search_page.h"
#include "wizard/add_url_wizard.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// Titles refer to their main category by its number, so Concerts (mainid=0) is under Music and
// Sketches (mainid=1) under Drama. Changing the order of the names would change the rows and
// numbers expected below.
const QByteArray kList =
    "[main]\nname0=Music\nname1=Drama\n"
    "[Title0]\nname=Concerts\nmainid=0\n[Title1]\nname=Sketches\nmainid=1\n";

// Declaration order is construction order here: the wizard needs the fixture's model, and the
// window needs the fixture's host and the wizard. Moving a member up would hand out a reference to
// an object not yet built.
struct OptionsTest : ::testing::Test {
    OptionsTest() : fixture(kList), wizard(fixture.model), form(fixture.host, wizard) {
        // The browser gets its page only now, as the list page is made by the window's
        // constructor.
        fixture.browser.page = form.listPage;
    }
    ListFixture fixture;
    AddUrlWizard wizard;
    OptionsWindow form;
};

TEST_F(OptionsTest, IsAFixedDialogThatStartsOnTheAboutPage) {
    EXPECT_EQ(form.windowTitle(), "Options");
    EXPECT_EQ(form.size(), QSize(703, 347));
    // A window whose smallest and largest sizes agree cannot be resized.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.CurrentPage(), OptionsPage::About);
    EXPECT_EQ(form.pages->size(), QSize(399, 328));
    EXPECT_EQ(form.sidePicture->size(), QSize(139, 331));
    EXPECT_FALSE(form.sidePicture->pixmap().isNull());
}

TEST_F(OptionsTest, BothWindowsOpenCentredOnTheScreen) {
    for (QWidget* window : {static_cast<QWidget*>(&form), static_cast<QWidget*>(&wizard)}) {
        window->show();
        const QPoint offset = window->frameGeometry().center() - window->screen()->availableGeometry().center();
        // Allows one pixel of rounding in each direction, because the centre of a rectangle is
        // given in whole pixels.
        EXPECT_LE(offset.manhattanLength(), 2) << qPrintable(window->objectName());
        window->close();
    }
}

// Each way in from the main window's menus.
TEST_F(OptionsTest, EveryTriggerSelectsItsPageAndShowsTheWindow) {
    // A null button means that no page button may look pressed, which is the case for the List
    // page because the column has no button for it.
    const struct {
        OptionsPage page;
        QWidget* sheet;
        QPushButton* pressed;  // the page's button, shown pressed
    } cases[] = {
        {OptionsPage::GeneralSettings, form.generalPage, form.generalPageButton},
        {OptionsPage::List, form.listPage, nullptr},
        {OptionsPage::SearchVideos, form.searchPage, form.searchPageButton},
        {OptionsPage::OnlinePlaylists, form.onlinePage, form.onlinePageButton},
        {OptionsPage::About, form.aboutPage, form.aboutPageButton},
        {OptionsPage::HtmlParser, form.htmlParserPage, form.htmlParserPageButton},
    };
    // The window stays open from case to case, so a button left pressed by the page before makes
    // the next case fail.
    for (const auto& c : cases) {
        form.ShowPage(c.page);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.pages->currentWidget(), c.sheet);
        for (QPushButton* button : {form.generalPageButton, form.searchPageButton, form.onlinePageButton, form.htmlParserPageButton,
                                    form.aboutPageButton})
            EXPECT_EQ(button->isChecked(), button == c.pressed) << qPrintable(button->objectName());
    }
}

// No two neighbouring rows of the table share a page, and the first differs from the About page
// the window starts on, so each click must really switch.
TEST_F(OptionsTest, PageButtonsSelectTheirPages) {
    form.show();
    const struct {
        QPushButton* button;
        const char* caption;
        QWidget* sheet;
    } cases[] = {
        {form.generalPageButton, "General Settings", form.generalPage}, {form.onlinePageButton, "Online Playlists", form.onlinePage},
        {form.searchPageButton, "Search Videos", form.searchPage},
        {form.htmlParserPageButton, "HTML Parser", form.htmlParserPage},      {form.aboutPageButton, "About Tavrimo", form.aboutPage},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->text(), c.caption);
        EXPECT_EQ(c.button->size(), QSize(137, 26));
        c.button->click();
        EXPECT_EQ(form.pages->currentWidget(), c.sheet) << c.caption;
        EXPECT_TRUE(c.button->isChecked());
    }
}

// The array gives the expected order from top to bottom, with the close button last. The list
// manager's button is in the column too, although it opens the wizard and not a page.
TEST_F(OptionsTest, ButtonsAreInTheirOrderWithAWiderGapBeforeClose) {
    const QPushButton* column[] = {form.generalPageButton, form.listManagerButton, form.onlinePageButton, form.searchPageButton,
                                   form.htmlParserPageButton, form.aboutPageButton, form.closeButton};
    int gap = 0;
    for (size_t i = 1; i < std::size(column); ++i) {
        // The value is 1 for buttons that touch, since bottom() names the last pixel row inside
        // the button. With height 26, a button at y 30 ends at 55 and the next may start at 56 at
        // the earliest.
        const int here = column[i]->y() - column[i - 1]->geometry().bottom();
        EXPECT_GT(here, 0);
        if (i + 1 < std::size(column)) {
            // Keeps the widest of the gaps between the first six buttons; the gap before the close
            // button must exceed that, not just the one next to it.
            gap = std::max(gap, here);
        } else {
            EXPECT_GT(here, gap);
        }
    }
    EXPECT_EQ(form.closeButton->text(), "Close Options");
}

TEST_F(OptionsTest, ListManagerAndTheListWizardButtonOpenTheWizardBesideTheWindow) {
    // The casts give the two buttons a common type so that one loop can take both.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(form.listManagerButton),
                                    static_cast<QAbstractButton*>(form.listPage->wizardLink)}) {
        // Puts the window on a known page, so that the check after the click can tell if opening
        // the wizard changed it.
        form.ShowPage(OptionsPage::GeneralSettings);
        button->click();
        EXPECT_TRUE(wizard.isVisible());
        EXPECT_FALSE(wizard.isModal());
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.CurrentPage(), OptionsPage::GeneralSettings);
        // Without this the wizard would still be visible from the first button and the second pass
        // would prove nothing.
        wizard.close();
    }
}

TEST_F(OptionsTest, ClosingHidesAndKeepsThePageAndTheFields) {
    form.ShowPage(OptionsPage::List);
    form.listPage->newName->setText("Half typed");
    form.closeButton->click();
    EXPECT_FALSE(form.isVisible());
    // Shown again without naming a page, so the List page can only come from what the window kept
    // while hidden.
    form.show();
    EXPECT_EQ(form.CurrentPage(), OptionsPage::List);
    EXPECT_EQ(form.listPage->newName->text(), "Half typed");
}

// The setting under test always starts opposite to the other two, so a box tied to the wrong
// property is noticed. For on = true the others are false and b is true; the click clears b, and
// all three properties then read false, which is !on.
TEST_F(OptionsTest, SettingsBoxesMirrorThePlayersStateBothWays) {
    PlaybackState& state = fixture.host.state;
    const struct {
        // Used with setProperty() and property(), so it must match the name of the property
        // exactly; the compiler does not check it.
        const char* setting;  // the state's property
        QCheckBox* box;
        const char* label;
    } boxes[] = {
        {"infoDisplay", form.generalPage->infoDisplay, "Show video Information display in player."},
        {"playNextFile", form.generalPage->playNextFile, "Skip to next at the end of a file."},
        {"showLogo", form.generalPage->showLogo, "Show Tavrimo logo at the beginning of a video"},
    };
    for (const auto& b : boxes) {
        EXPECT_EQ(b.box->text(), b.label);
        for (bool on : {false, true}) {
            // A change of the state shows in its box, whether the page is shown or not ...
            for (auto& other : boxes) state.setProperty(other.setting, !on);
            // Comes after the loop because the loop also gives b's setting the opposite value.
            state.setProperty(b.setting, on);
            form.ShowPage(OptionsPage::GeneralSettings);
            for (auto& other : boxes) EXPECT_EQ(other.box->isChecked(), state.property(other.setting).toBool()) << b.label;
            // ... and a click hands the new state back at once, to that setting only.
            b.box->click();
            EXPECT_EQ(state.property(b.setting).toBool(), !on) << b.label;
            for (auto& other : boxes) {
                // Compares addresses, which works because both loops refer to the elements of the
                // same array.
                if (&other != &b) {
                    EXPECT_EQ(state.property(other.setting).toBool(), !on) << b.label;
                }
            }
            form.close();
        }
    }
}

TEST_F(OptionsTest, TheQualityBoxMirrorsThePlayersStateBothWays) {
    PlaybackState& state = fixture.host.state;
    QComboBox* quality = form.generalPage->quality;
    // Ends the test on a missing box, since the lines below use the pointer.
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(quality->currentText(), "1080");
    state.SetQuality("720");
    // The window has not been shown, so the box has to follow the state's change by itself and not
    // through ShowPage.
    EXPECT_EQ(quality->currentText(), "720");
    // A choice in the box, as a user makes it.
    quality->setCurrentIndex(quality->findText("best"));
    // Qt sends activated() only when the user chooses, not from setCurrentIndex(), so the test
    // adds the signal that carries the choice to the state.
    emit quality->activated(quality->currentIndex());
    EXPECT_EQ(state.Quality(), "best");
}

TEST_F(OptionsTest, ShowingFillsTheCategoryBoxesOfTheSearchAndImportPages) {
    form.ShowPage(OptionsPage::SearchVideos);
    QStringList mains, titles;
    for (int i = 0; i < form.searchMainCategory->count(); ++i) mains << form.searchMainCategory->itemText(i);
    for (int i = 0; i < form.importSubCategory->count(); ++i) titles << form.importSubCategory->itemText(i);
    // The main categories are read from the search page's box and the sub-categories from the
    // import page's, so a single showing must have filled both.
    EXPECT_EQ(mains, QStringList({"Music", "Drama"}));
    // The sub-categories of both main categories are here together, followed by an empty last
    // item.
    EXPECT_EQ(titles, QStringList({"Concerts", "Sketches", ""}));  // with the end marker
}

TEST_F(OptionsTest, TheListPageWorksOnTheLevelTheBrowserShows) {
    form.ShowPage(OptionsPage::List);
    // Opens Drama, the second row, after which the page's label and its add button must apply to
    // sub-categories.
    fixture.browser.OpenRow(1);
    EXPECT_EQ(form.listPage->addLabel->text(), "Add Sub Category:");
    form.listPage->newName->setText("Live");
    form.listPage->addButton->click();
    // The new title takes the next free number, 2, and the number of the opened main category, 1.
    // Column() then reads the names of the titles shown, where Concerts is absent because it
    // belongs to Music.
    EXPECT_TRUE(fixture.Dump().contains("Title2/mainid=1"));
    EXPECT_EQ(Column(fixture.model.ShownTitles(), &ListTitle::name), QStringList({"Sketches", "Live"}));
}

}  // namespace
