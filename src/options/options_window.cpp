/*
 * Assembles the options dialog from separately written page widgets and steers which of them is
 * visible. Choosing a page, by button or through ShowPage, goes to SelectPage, which switches the
 * stack and then matches the buttons' check marks to it. Two combo boxes belong to the search and
 * HTML parser pages, but the window keeps pointers to them and fills them from the host's list
 * model in RefreshFromList when the program shows the window. The numeric value of OptionsPage
 * must equal the position in the stack.
 */
#include "options/options_window.h"

#include "options/about_page.h"
#include "options/general_page.h"
#include "options/html_parser_page.h"
#include "options/list_page.h"
#include "options/online_page.h"
#include "options/options_host.h"
#include "wizard/page_heading.h"
#include "options/search_page.h"
#include "playlist/list_model.h"
#include "wizard/side_picture.h"
#include "wizard/add_url_wizard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Geometry of the fixed 703 x 347 client area: picture, page area and button
// column side by side, each in a thin frame of the same height.
constexpr int kTop = 7;
// With the top at 7 the frames end at 340, which leaves the same 7 pixels free below them in the
// window's 347.
constexpr int kFrameHeight = 333;
constexpr int kPictureFrameLeft = 6;
constexpr int kPageFrameLeft = 152;
constexpr int kPageFrameWidth = 401;
// Equals the page frame's left edge, its width and a gap of 5: 152 + 401 + 5 = 558.
constexpr int kButtonFrameLeft = 558;
constexpr int kButtonFrameWidth = 139;
constexpr int kButtonWidth = 137;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 3;

// The new frame belongs to its parent, which deletes it. The name serves twice, as object name and
// as the selector in the style rule, and the two must agree for the border to be drawn.
QFrame* NewBevel(const char* name, const QRect& rect, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid #a0a4aa; background: transparent; }").arg(name));
    frame->setGeometry(rect);
    return frame;
}

// Flat buttons that show their page's button pressed; the pointer over one
// only tints it, while the selected one is filled in the accent colour with a
// bar at its left edge, so the two never look alike.
const char* kButtonStyle =
    "QPushButton { border: 1px solid transparent; border-left: 3px solid transparent; border-radius: 3px;"
    " padding-left: 8px; text-align: left; }"
    "QPushButton:hover { background: #eef2f6; border-color: #d3dae2; border-left-color: #d3dae2; }"
    "QPushButton:pressed { background: #dde5ee; }"
    "QPushButton:checked { color: white; background: #3d6fa8; border-color: #2f5a8c;"
    " border-left-color: #1d3f66; font-weight: bold; }"
    "QPushButton:checked:hover { background: #4679b3; }";

}  // namespace

OptionsWindow::OptionsWindow(OptionsHost& host, AddUrlWizard& wizard, QWidget* parent) : QDialog(parent), host_(host), wizard_(wizard) {
    setObjectName("optionsWindow");
    setWindowTitle("Options");
    // CustomizeWindowHint drops the default title bar buttons, so just the title and the close
    // button named here are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(703, 347);
    BuildFrame();
    BuildPages();
    BuildButtons();
    // Needs the stack and the buttons, so it follows the three build steps. It also checks the
    // About button, since a new checkable button starts unchecked.
    SelectPage(OptionsPage::About);
}

void OptionsWindow::BuildFrame() {
    pictureFrame = NewBevel("pictureFrame", QRect(kPictureFrameLeft, kTop, 141, kFrameHeight), this);
    pageFrame = NewBevel("pageFrame", QRect(kPageFrameLeft, kTop, kPageFrameWidth, kFrameHeight), this);
    buttonFrame = NewBevel("buttonFrame", QRect(kButtonFrameLeft, kTop, kButtonFrameWidth, kFrameHeight), this);
    sidePicture = NewSidePicture(this);
    // One pixel in from the frame's corner, so the picture does not cover the border's top and
    // left lines.
    sidePicture->move(kPictureFrameLeft + 1, kTop + 1);
}

void OptionsWindow::BuildPages() {
    pages = new QStackedWidget(this);
    pages->setObjectName("pages");
    pages->setGeometry(kPageFrameLeft + 1, kTop + 2, 399, 328);

    generalPage = new GeneralPage(host_);
    listPage = new ListPage(host_);
    searchPage = new SearchPage(host_);
    htmlParserPage = new HtmlParserPage(host_);
    // Borrowed from the page, which must have created the box by the end of its constructor. The
    // pointer is valid as long as the page lives, and the window must not delete it.
    importSubCategory = htmlParserPage->subCategory;
    onlinePage = new OnlinePage(host_);
    aboutPage = new AboutPage;

    searchMainCategory = searchPage->mainCategory;

    // Added in the order of OptionsPage.
    for (QWidget* page : {static_cast<QWidget*>(generalPage), static_cast<QWidget*>(listPage), static_cast<QWidget*>(searchPage),
                          static_cast<QWidget*>(htmlParserPage), static_cast<QWidget*>(onlinePage),
                          static_cast<QWidget*>(aboutPage)})
        pages->addWidget(page);

    // The link on the List page opens the same wizard as the button in the column, through the
    // same handler.
    connect(listPage->wizardLink, &QAbstractButton::clicked, this, &OptionsWindow::OpenListWizard);
}

void OptionsWindow::BuildButtons() {
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // The member function pointer is what ties a button to its action. The checkable flag has to
    // agree with PageButton: a button that returns from there must be created with selectsPage
    // true, or SelectPage would find no group on it.
    const auto add = [&](const char* name, const char* caption, int top, bool selectsPage, void (OptionsWindow::*click)()) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setFlat(true);
        // The buttons can be reached with the Tab key, but a mouse click on one does not take the
        // keyboard focus.
        button->setFocusPolicy(Qt::TabFocus);
        button->setStyleSheet(kButtonStyle);
        button->setGeometry(kButtonFrameLeft + 1, top, kButtonWidth, kButtonHeight);
        if (selectsPage) {
            button->setCheckable(true);
            group->addButton(button);
        }
        connect(button, &QPushButton::clicked, this, click);
        return button;
    };
    int top = kTop + 4;
    // Each call advances the shared top, so a button inserted between the calls below pushes the
    // later ones down by 29. The sixth starts at 156 and ends at 182, well above the close button
    // at 7 + 333 - 4 - 26 = 310.
    const auto next = [&] {
        const int here = top;
        top += kButtonHeight + kButtonGap;
        return here;
    };
    generalPageButton = add("generalPageButton", "General Settings", next(), true, &OptionsWindow::ShowGeneralPage);
    listManagerButton = add("listManagerButton", "List Manager", next(), false, &OptionsWindow::OpenListWizard);
    onlinePageButton = add("onlinePageButton", "Online Playlists", next(), true, &OptionsWindow::ShowOnlinePage);
    searchPageButton = add("searchPageButton", "Search Videos", next(), true, &OptionsWindow::ShowSearchPage);
    htmlParserPageButton = add("htmlParserPageButton", "HTML Parser", next(), true, &OptionsWindow::ShowHtmlParserPage);
    aboutPageButton = add("aboutPageButton", "About Tavrimo", next(), true, &OptionsWindow::ShowAboutPage);
    // Closing stands apart at the foot of the column.
    closeButton = add("closeButton", "Close Options", kTop + kFrameHeight - 4 - kButtonHeight, false,
                       &OptionsWindow::CloseOptions);
}

// The stack returns null for an index it does not hold, so a new OptionsPage value needs a page
// added at the matching place in BuildPages.
QWidget* OptionsWindow::Page(OptionsPage page) const { return pages->widget(static_cast<int>(page)); }

OptionsPage OptionsWindow::CurrentPage() const { return static_cast<OptionsPage>(pages->currentIndex()); }

QPushButton* OptionsWindow::PageButton(OptionsPage page) const {
    switch (page) {
    case OptionsPage::GeneralSettings: return generalPageButton;
    case OptionsPage::SearchVideos: return searchPageButton;
    case OptionsPage::HtmlParser: return htmlParserPageButton;
    case OptionsPage::OnlinePlaylists: return onlinePageButton;
    case OptionsPage::About: return aboutPageButton;
    // Null equals none of the buttons in SelectPage's loop, so for List each of them counts as not
    // its own and is unchecked.
    case OptionsPage::List: return nullptr;
    }
    return nullptr;
}

void OptionsWindow::SelectPage(OptionsPage page) {
    pages->setCurrentIndex(static_cast<int>(page));
    // The List page has no button: then no button shows pressed.
    for (QPushButton* button : {generalPageButton, searchPageButton, onlinePageButton, htmlParserPageButton, aboutPageButton}) {
        const bool mine = button == PageButton(page);
        // Buttons already in the right state are skipped. Going from About to Search Videos
        // touches two: searchPageButton is checked first, then aboutPageButton is unchecked.
        if (button->isChecked() != mine) {
            // Needed for unchecking, which an exclusive group does not allow for its checked
            // button. Turned on again straight after, so that the user's next click unchecks the
            // previous button by itself.
            button->group()->setExclusive(false);
            button->setChecked(mine);
            button->group()->setExclusive(true);
        }
    }
}

void OptionsWindow::ShowPage(OptionsPage page) {
    // Selecting before showing lets the window open on the right page. The other way round, the
    // page left open last would be shown first, and showing the Online Playlists page starts a
    // fetch.
    SelectPage(page);
    if (isVisible()) {
        raise();
        activateWindow();
    } else {
        show();
    }
}

void OptionsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs when show() is called, not when the window system brings the window back, so restoring
    // a minimised window keeps the choices in the two boxes. A ShowPage on a window that is
    // already visible does not refill them either.
    if (!event->spontaneous()) RefreshFromList();
}

void OptionsWindow::RefreshFromList() {
    const ListModel& model = host_.Model();
    // Cleared first, since addItems appends and a second showing would otherwise list the names
    // twice. Whatever was chosen before is lost.
    searchMainCategory->clear();
    searchMainCategory->addItems(Column(model.categories, &ListCategory::name));
    importSubCategory->clear();
    importSubCategory->addItems(Column(model.titles, &ListTitle::name));
    // Leaves no sub-category chosen after the refill, so an earlier choice cannot carry over to a
    // list that may have changed meanwhile.
    importSubCategory->setCurrentIndex(-1);
}

void OptionsWindow::ShowGeneralPage() { SelectPage(OptionsPage::GeneralSettings); }
void OptionsWindow::ShowSearchPage() { SelectPage(OptionsPage::SearchVideos); }
void OptionsWindow::ShowOnlinePage() { SelectPage(OptionsPage::OnlinePlaylists); }
void OptionsWindow::ShowHtmlParserPage() { SelectPage(OptionsPage::HtmlParser); }
void OptionsWindow::ShowAboutPage() { SelectPage(OptionsPage::About); }
// Leaves the current page and the pressed button alone, as the wizard is a window of its own.
void OptionsWindow::OpenListWizard() { wizard_.ShowNonModal(); }
void OptionsWindow::CloseOptions() { close(); }
