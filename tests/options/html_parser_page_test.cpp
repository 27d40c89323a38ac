/*
 * Checks the options page that turns pasted HTML into list items, against a real list file in a
 * temporary folder. The fixture opens a generated list, builds the options window on it and
 * records the messages the page would show. A test sets the text and the sub-category, runs
 * ParseLinks by call or by button, then compares the messages, the file and the model. The model's
 * level serves as a probe: it is set to Items beforehand, and a reopened list puts it back to
 * Categories.
 */
#include "list_fixture.h"

#include "options/html_parser_page.h"
#include "options/options_window.h"
#include "platform/app_error.h"
#include "support/file_size_limit.h"
#include "wizard/add_url_wizard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Three importable lines among others that give nothing.
const QString kPage =
    "<HTML><BODY>\n"
    "<A HREF=\"http://v.example/new1\" CLASS=\"clip\">First new</A>\n"
    "<a href=\"http://v.example/lower\">lower case</a>\n"
    "<A HREF=\"/relative\">Relative</A>\n"
    "<A HREF=\"http://v.example/new2\"><I>Second</I> new</A> <A HREF=\"http://v.example/x\">x</A>\n"
    "<A HREF=\"http://v.example/new3\">Third new, no end\n"
    "</BODY></HTML>";

// What kPage must add to a list of 20 items, so the numbering starts at URL20. Markers are matched
// by case, which drops the lower-case link; the relative address is dropped, and so is the second
// link on a line. A link with no end marker still goes in, with an empty name.
const QByteArray kAdded =
    "[URL20]\nname=First new\ntitelid=1\nurl=http://v.example/new1\n"
    "[URL21]\nname=<I>Second</I> new\ntitelid=1\nurl=http://v.example/new2\n"
    "[URL22]\nname=\ntitelid=1\nurl=http://v.example/new3\n";

struct HtmlParserTest : ::testing::Test {
    // The order of the members matters: wizard and form are built from fixture, and page is a
    // pointer taken from the finished form.
    explicit HtmlParserTest(const QByteArray& list = MakeList(2, 3, 20))
        : fixture(list), wizard(fixture.model), form(fixture.host, wizard), page(form.htmlParserPage) {
        fixture.browser.page = form.listPage;
        page->showMessage = [this](const QString& text) { messages << text; };
        form.ShowPage(OptionsPage::HtmlParser);
    }
    ListFixture fixture;
    AddUrlWizard wizard;
    OptionsWindow form;
    HtmlParserPage* page;
    QStringList messages;
};

TEST_F(HtmlParserTest, ThePageOffersTheMarkersTheTextAndTheSubCategories) {
    EXPECT_EQ(form.Page(OptionsPage::HtmlParser), page);
    EXPECT_EQ(form.importSubCategory, page->subCategory);
    EXPECT_EQ(page->findChild<QLabel*>("heading")->text(), "Parse HTML Links:");
    EXPECT_EQ(page->helpText->text(),
              "Use this tool to add links from a website to a category. This parser searches for the text between the "
              "HREF start, and the end quote \". This becomes the url. Next it looks for the starting bracket > and "
              "the start of HREF end. This becomes the description.");
    EXPECT_TRUE(page->helpText->wordWrap());
    QStringList captions;
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->buddy()) captions << label->text();
    EXPECT_EQ(captions, QStringList({"HREF start:", "HREF end:", "Select a subcategory to put the links in:"}));
    EXPECT_EQ(page->hrefStart->text(), "HREF=");
    EXPECT_EQ(page->hrefEnd->text(), "</A>");
    EXPECT_EQ(page->htmlText->toPlainText(), "Paste HTML text into this screen");
    EXPECT_EQ(page->htmlText->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(page->subCategory->placeholderText(), "Select category...");
    EXPECT_EQ(page->subCategory->currentIndex(), -1);
    EXPECT_EQ(page->subCategory->count(), 4);  // three and the end marker
    EXPECT_EQ(page->parseButton->text(), "Parse It!");
    for (QWidget* w : {static_cast<QWidget*>(page->helpText), static_cast<QWidget*>(page->htmlText),
                       static_cast<QWidget*>(page->parseButton), static_cast<QWidget*>(page->subCategory)})
        EXPECT_TRUE(page->rect().contains(w->geometry())) << qPrintable(w->objectName());
}

TEST_F(HtmlParserTest, LinksGoInFromItemCountOnAndTheListReopens) {
    fixture.model.currentLevel = ListLevel::Items;
    page->htmlText->setPlainText(kPage);
    page->subCategory->setCurrentIndex(1);
    page->parseButton->click();
    EXPECT_EQ(messages, QStringList{"3 items added to the list"});
    // The generated text ends in a newline, so kAdded can be appended as further sections;
    // titelid=1 in it is the index chosen above.
    EXPECT_EQ(fixture.Dump(), DumpOf(MakeList(2, 3, 20) + kAdded));
    // Reopened: the browser is back at the top, the model knows the new items.
    EXPECT_EQ(fixture.model.currentLevel, ListLevel::Categories);
    EXPECT_EQ(fixture.model.ItemCount(), 23);
    EXPECT_EQ(fixture.model.items.value(21).name, "<I>Second</I> new");
}

// The prompt line holds no HREF= marker, so zero links is a normal result: the count is reported
// and the list reopens, unlike the case with no sub-category chosen.
TEST_F(HtmlParserTest, ATextWithoutLinksWritesNothingAndStillReopens) {
    const QByteArray before = fixture.home.Read("data/data.tvr");
    fixture.model.currentLevel = ListLevel::Items;
    page->subCategory->setCurrentIndex(0);
    page->ParseLinks();  // the text is still the prompt line
    EXPECT_EQ(messages, QStringList{"0 items added to the list"});
    EXPECT_EQ(fixture.home.Read("data/data.tvr"), before);
    EXPECT_EQ(fixture.model.currentLevel, ListLevel::Categories);
}

TEST_F(HtmlParserTest, WithoutASubCategoryNothingIsWritten) {
    const QByteArray before = fixture.home.Read("data/data.tvr");
    page->htmlText->setPlainText(kPage);
    // Three sub-categories plus the end entry give a count of 4, so the indexes tried are -1 and
    // 3.
    for (int index : {-1, page->subCategory->count() - 1}) {  // the prompt, the empty last entry
        SCOPED_TRACE(index);
        messages.clear();
        fixture.model.currentLevel = ListLevel::Items;
        page->subCategory->setCurrentIndex(index);
        page->ParseLinks();
        EXPECT_EQ(messages, QStringList{"Select a sub-category to put the links in first."});
        EXPECT_EQ(fixture.home.Read("data/data.tvr"), before);
        EXPECT_EQ(fixture.model.currentLevel, ListLevel::Items);  // not reopened
    }
}

TEST_F(HtmlParserTest, AFailedWriteLeavesTheOldFileWholeAndCountsNothing) {
    const QByteArray before = fixture.home.Read("data/data.tvr");
    page->htmlText->setPlainText(kPage);
    page->subCategory->setCurrentIndex(1);
    {
        // Room for the old file, not for the new one.
        FileSizeLimit limit(rlim_t(before.size()) + 16);
        // 16 spare bytes are fewer than the first new section alone needs, so the write must fail.
        // The end of the block destroys the limit object before the file is read back.
        EXPECT_THROW(page->ParseLinks(), AppError);
    }
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(fixture.home.Read("data/data.tvr"), before);
    EXPECT_EQ(fixture.model.ItemCount(), 20);
    // items holds one entry more than ItemCount reports, 21 for 20.
    EXPECT_EQ(fixture.model.items.size(), 21);
}

struct FullListTest : HtmlParserTest {
    // One below the maximum leaves room for a single link: of the three in kPage the first goes in
    // and the other 2 are reported as left out.
    FullListTest() : HtmlParserTest(MakeList(1, 1, ListModel::kMaxEntries - 1)) {}
};

TEST_F(FullListTest, OnlyWhatTheLevelHoldsGoesIn) {
    page->htmlText->setPlainText(kPage);
    page->subCategory->setCurrentIndex(0);
    page->ParseLinks();
    // ASSERT stops the test here, as the lines below index both messages.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "1 items added to the list");
    EXPECT_TRUE(messages[1].contains("2 more links were left out")) << qPrintable(messages[1]);
    EXPECT_EQ(fixture.model.ItemCount(), ListModel::kMaxEntries);
    EXPECT_EQ(fixture.model.items.value(ListModel::kMaxEntries - 1).url, "http://v.example/new1");
}

}  // namespace
