/*
 * Takes page source from a text area, cuts it into links with HtmlLinkImport and adds them to one
 * section of the open list. The button runs ParseLinks, which checks the target first, then reads
 * the markers and the text, adds the items in one call and reports the count. The page does not
 * fill the sub-category box itself, and it relies on the order there: the index of an entry is
 * used as the section number.
 */
#include "options/html_parser_page.h"

#include "desktop/guarded.h"
#include "options/html_link_import.h"
#include "options/options_host.h"
#include "wizard/page_heading.h"
#include "desktop/message_box.h"
#include "playlist/list_model.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

HtmlParserPage::HtmlParserPage(OptionsHost& host, QWidget* parent)
    : QWidget(parent), showMessage(&MessageBox::Show), host_(host) {
    setObjectName("htmlParserPage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setSpacing(6);
    layout->addWidget(NewPageHeading("Parse HTML Links:", this));

    helpText = new QLabel(QStringLiteral("Use this tool to add links from a website to a category. This parser searches "
                                         "for the text between the HREF start, and the end quote") +
                              " \"" +
                              ". This becomes the url. Next it looks for the starting bracket > and the start of HREF "
                              "end. This becomes the description.",
                          this);
    helpText->setObjectName("helpText");
    helpText->setWordWrap(true);
    layout->addWidget(helpText);

    auto* markers = new QHBoxLayout;
    // Adds a captioned field to the marker row and stores it through `field`. The caption is the
    // field's buddy, so a shortcut in the caption would move the focus there.
    const auto addMarker = [&](QLineEdit*& field, const char* name, const char* caption, const QString& text) {
        auto* label = new QLabel(caption, this);
        field = new QLineEdit(text, this);
        field->setObjectName(name);
        label->setBuddy(field);
        markers->addWidget(label);
        markers->addWidget(field, 1);
    };
    addMarker(hrefStart, "hrefStart", "HREF start:", HtmlLinkImport::kDefaultStart);
    markers->addSpacing(12);
    addMarker(hrefEnd, "hrefEnd", "HREF end:", HtmlLinkImport::kDefaultEnd);
    layout->addLayout(markers);

    // This is real text, not a placeholder. Parsed as it stands it gives no items, since it holds
    // no address starting with "http".
    htmlText = new QPlainTextEdit("Paste HTML text into this screen", this);
    htmlText->setObjectName("htmlText");
    htmlText->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(htmlText, 1);

    auto* subCategoryLabel = new QLabel("Select a subcategory to put the links in:", this);
    layout->addWidget(subCategoryLabel);
    auto* run = new QHBoxLayout;
    subCategory = new QComboBox(this);
    subCategory->setObjectName("importSubCategory");
    // Shows while the current index is -1, the state ChosenSection reports as no choice.
    subCategory->setPlaceholderText("Select category...");
    subCategoryLabel->setBuddy(subCategory);
    run->addWidget(subCategory, 1);
    parseButton = new QPushButton("Parse It!", this);
    parseButton->setObjectName("parseButton");
    connect(parseButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { ParseLinks(); }); });
    run->addWidget(parseButton);
    layout->addLayout(run);
}

// With "Clips" at index 2 the answer is 2; an empty entry at index 2 gives -1.
int HtmlParserPage::ChosenSection() const {
    const int index = subCategory->currentIndex();
    // Names are never empty inside a level: the empty one is the level's end.
    return index >= 0 && !subCategory->itemText(index).isEmpty() ? index : -1;
}

void HtmlParserPage::ParseLinks() {
    // One line of the text area is one line of the page source.
    htmlText->setLineWrapMode(QPlainTextEdit::NoWrap);
    const int section = ChosenSection();
    if (section < 0) {
        showMessage("Select a sub-category to put the links in first.");
        return;
    }
    // The markers are read afresh at each run, exactly as typed, spaces included. The items hold
    // copies of their text, so they outlast the temporary string they are cut from.
    HtmlLinkImport import;
    import.hrefStart = hrefStart->text();
    import.hrefEnd = hrefEnd->text();
    // The raw text: lines end in paragraph separators, which the import takes as
    // line breaks; the plain-text copy would cost a pass more over a big paste.
    const QList<NewItem> items = import.ItemsOf(htmlText->document()->toRawText());
    ListModel& model = host_.Model();
    const int added = model.AddItems(items, section);
    showMessage(QString::number(added) + " items added to the list");
    // AddItems may take fewer than it is given. With 500 links found and 420 added, the first box
    // says 420 and this one says 80 were left out.
    if (added < items.size())
        showMessage(QStringLiteral("The list is full: %1 more links were left out, as a list holds at most %2 items.")
                        .arg(items.size() - added)
                        .arg(ListModel::kMaxEntries));
    // Comes after the messages, and also when no item was added.
    model.OpenList();
}
