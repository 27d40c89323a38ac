/*
 * Builds a fixed-size dialog from a picture, a stack of pages and a column of buttons, and keeps
 * the visible page and the pressed button in step. The value of OptionsPage doubles as the page's
 * index in the stack, so Page, CurrentPage and SelectPage convert between the two with a plain
 * cast. The page buttons and ShowPage both change the page through SelectPage. A show asked for by
 * the program runs through showEvent to FormShow, which refills the combo boxes from the host's
 * list model. Host and wizard are held by reference and must outlive the window.
 */
#include "options/options_form.h"

#include "options/about_page.h"
#include "options/general_page.h"
#include "options/list_page.h"
#include "options/options_host.h"
#include "options/page_heading.h"
#include "playlist/list_model.h"
#include "wizard/side_picture.h"
#include "wizard/wizard_form.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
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
constexpr int kFrameHeight = 333;
// The left edges follow from the widths with gaps of 5: the picture frame ends at 6 + 141 = 147,
// so the page frame starts at 152; that ends at 553, so the button frame starts at 558 and ends at
// 697, 6 short of the window's 703. A changed width moves what lies to its right.
constexpr int kPictureFrameLeft = 6;
constexpr int kPageFrameLeft = 152;
constexpr int kPageFrameWidth = 401;
constexpr int kButtonFrameLeft = 558;
constexpr int kButtonFrameWidth = 139;
// Two less than the button frame's width, so a button placed one pixel in leaves both side borders
// uncovered.
constexpr int kButtonWidth = 137;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 3;

// The style rule finds the frame by its object name, so the border appears only while the name set
// here and the one put into the rule are the same.
QFrame* NewBevel(const char* name, const QRect& rect, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid #a0a4aa; background: transparent; }").arg(name));
    frame->setGeometry(rect);
    return frame;
}

// BuildPages casts this page's layout() back to QVBoxLayout, so the layout type must stay as it
// is. The heading goes in first and what is added later lands below it.
QWidget* NewPlaceholderPage(const char* name, const QString& title, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setSpacing(10);
    layout->addWidget(NewPageHeading(title, page));
    return page;
}

// Flat buttons that show their page's button pressed; the hover look comes from
// the frame drawn on them.
const char* kButtonStyle =
    "QPushButton { border: 1px solid transparent; border-radius: 3px; padding-left: 10px; text-align: left; }"
    "QPushButton:hover { border-color: #9aa6b4; background: #e8eef5; }"
    "QPushButton:pressed { background: #d0dae6; }"
    "QPushButton:checked { border-color: #8597ad; background: #d6e0ec; font-weight: bold; }";

}  // namespace

TForm5::TForm5(OptionsHost& host, TForm4& wizard, QWidget* parent) : QDialog(parent), host_(host), wizard_(wizard) {
    setObjectName("Form5");
    setWindowTitle("Options");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(703, 347);
    // The order matters. Later siblings lie above earlier ones, so the frames come first and
    // cannot cover the pages or buttons. SelectPage comes last because it uses the stack and the
    // buttons, which are null until built.
    BuildFrame();
    BuildPages();
    BuildButtons();
    SelectPage(OptionsPage::About);
}

void TForm5::BuildFrame() {
    Bevel1 = NewBevel("Bevel1", QRect(kPictureFrameLeft, kTop, 141, kFrameHeight), this);
    Bevel2 = NewBevel("Bevel2", QRect(kPageFrameLeft, kTop, kPageFrameWidth, kFrameHeight), this);
    Bevel3 = NewBevel("Bevel3", QRect(kButtonFrameLeft, kTop, kButtonFrameWidth, kFrameHeight), this);
    Image1 = NewSidePicture(this);
    Image1->move(kPictureFrameLeft + 1, kTop + 1);
}

void TForm5::BuildPages() {
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName("PageControl1");
    // Stays inside the frame's border: 399 is 401 less one pixel on each side, and 9 + 328 = 337
    // ends above the frame's lower edge at 340.
    PageControl1->setGeometry(kPageFrameLeft + 1, kTop + 2, 399, 328);

    // The pages start without a parent; adding them to the stack below makes it their owner, so
    // nothing here deletes them.
    TabSheet1 = new GeneralPage(host_);
    TabSheet2 = new ListPage(host_);
    TabSheet3 = NewPlaceholderPage("TabSheet3", "Search Videos", nullptr);
    TabSheet4 = NewPlaceholderPage("TabSheet4", "HTML Parser", nullptr);
    TabSheet5 = NewPlaceholderPage("TabSheet5", "Online Playlists", nullptr);
    TabSheet6 = new AboutPage;

    ComboBox5 = new QComboBox(TabSheet3);
    ComboBox5->setObjectName("ComboBox5");
    auto* searchForm = new QFormLayout;
    searchForm->addRow("Main", ComboBox5);
    static_cast<QVBoxLayout*>(TabSheet3->layout())->addLayout(searchForm);
    // The stretch takes up the spare height, which keeps the heading and the form at the top of
    // the page.
    static_cast<QVBoxLayout*>(TabSheet3->layout())->addStretch(1);

    ComboBox7 = new QComboBox(TabSheet4);
    ComboBox7->setObjectName("ComboBox7");
    ComboBox7->setPlaceholderText("Select category...");
    static_cast<QVBoxLayout*>(TabSheet4->layout())->addWidget(ComboBox7);
    static_cast<QVBoxLayout*>(TabSheet4->layout())->addStretch(1);
    static_cast<QVBoxLayout*>(TabSheet5->layout())->addStretch(1);

    // Added in the order of OptionsPage.
    for (QWidget* page : {static_cast<QWidget*>(TabSheet1), static_cast<QWidget*>(TabSheet2), TabSheet3, TabSheet4,
                          TabSheet5, static_cast<QWidget*>(TabSheet6)})
        PageControl1->addWidget(page);

    connect(TabSheet2->SpeedButton9, &QAbstractButton::clicked, this, &TForm5::SpeedButton9Click);
}

void TForm5::BuildButtons() {
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // Makes one button of the column. Only a button that selects a page becomes checkable and
    // joins the exclusive group, so a click on the list manager or on closing leaves the pressed
    // page button as it was.
    const auto add = [&](const char* name, const char* caption, int top, bool selectsPage, void (TForm5::*click)()) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setFlat(true);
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
    // Hands out the current top and moves on by 26 + 3 = 29, so the calls below get 11, 40, 69,
    // 98, 127 and 156. The order of those calls is therefore the order on screen, which differs
    // from that of OptionsPage.
    const auto next = [&] {
        const int here = top;
        top += kButtonHeight + kButtonGap;
        return here;
    };
    SpeedButton1 = add("SpeedButton1", "General Settings", next(), true, &TForm5::SpeedButton1Click);
    SpeedButton2 = add("SpeedButton2", "List Manager", next(), false, &TForm5::SpeedButton2Click);
    SpeedButton5 = add("SpeedButton5", "Online Playlists", next(), true, &TForm5::SpeedButton5Click);
    SpeedButton4 = add("SpeedButton4", "Search Videos", next(), true, &TForm5::SpeedButton4Click);
    SpeedButton6 = add("SpeedButton6", "HTML Parser", next(), true, &TForm5::SpeedButton6Click);
    SpeedButton10 = add("SpeedButton10", "About Tavrimo", next(), true, &TForm5::SpeedButton10Click);
    // Closing stands apart at the foot of the column.
    SpeedButton3 = add("SpeedButton3", "Close Options", kTop + kFrameHeight - 4 - kButtonHeight, false,
                       &TForm5::SpeedButton3Click);
}

QWidget* TForm5::Page(OptionsPage page) const { return PageControl1->widget(static_cast<int>(page)); }

OptionsPage TForm5::CurrentPage() const { return static_cast<OptionsPage>(PageControl1->currentIndex()); }

QPushButton* TForm5::PageButton(OptionsPage page) const {
    switch (page) {
    case OptionsPage::GeneralSettings: return SpeedButton1;
    case OptionsPage::SearchVideos: return SpeedButton4;
    case OptionsPage::HtmlParser: return SpeedButton6;
    case OptionsPage::OnlinePlaylists: return SpeedButton5;
    case OptionsPage::About: return SpeedButton10;
    case OptionsPage::List: return nullptr;
    }
    return nullptr;
}

// After a click the exclusive group has already moved the check mark, so the loop finds nothing to
// change; it does its work when the page is chosen in code, as by ShowPage or the constructor.
void TForm5::SelectPage(OptionsPage page) {
    PageControl1->setCurrentIndex(static_cast<int>(page));
    // The List page has no button: then no button shows pressed.
    for (QPushButton* button : {SpeedButton1, SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton10}) {
        const bool mine = button == PageButton(page);
        if (button->isChecked() != mine) {
            // An exclusive group refuses to uncheck its checked button, so going from About to
            // List would leave SpeedButton10 pressed. The rule is lifted for this one change and
            // put back at once. Two buttons may be checked for a moment, until the loop reaches
            // the old one.
            button->group()->setExclusive(false);
            button->setChecked(mine);
            button->group()->setExclusive(true);
        }
    }
}

void TForm5::ShowPage(OptionsPage page) {
    SelectPage(page);
    if (isVisible()) {
        raise();
        activateWindow();
    } else {
        show();
    }
}

void TForm5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Refilling then would throw away what the user had picked in the boxes.
    if (!event->spontaneous()) FormShow();
}

void TForm5::FormShow() {
    const ListModel& model = host_.Model();
    ComboBox5->clear();
    ComboBox5->addItems(model.mainNames);
    ComboBox7->clear();
    ComboBox7->addItems(model.titleNames);
    // With no entry current the box shows its placeholder, so the user has to pick a category.
    ComboBox7->setCurrentIndex(-1);
    TabSheet1->TakeSettings();
}

void TForm5::SpeedButton1Click() { SelectPage(OptionsPage::GeneralSettings); }
void TForm5::SpeedButton4Click() { SelectPage(OptionsPage::SearchVideos); }
void TForm5::SpeedButton5Click() { SelectPage(OptionsPage::OnlinePlaylists); }
void TForm5::SpeedButton6Click() { SelectPage(OptionsPage::HtmlParser); }
void TForm5::SpeedButton10Click() { SelectPage(OptionsPage::About); }
void TForm5::SpeedButton2Click() { wizard_.ShowNonModal(); }
void TForm5::SpeedButton9Click() { wizard_.ShowNonModal(); }
// The dialog does not set WA_DeleteOnClose, so the object lives on and a later ShowPage can show
// it again.
void TForm5::SpeedButton3Click() { close(); }
