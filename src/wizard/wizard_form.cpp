/*
 * Collects a main category, a sub-category and an item over a stack of pages, then writes them to
 * the model's list file as numbered keys. The constructor builds the pages before it connects
 * signals, since the connections use widgets that the Build methods create. ShowPage switches
 * pages and refills the combo box of a category page from the model, so the main category chosen
 * must be loaded into the model before the sub-category page is entered. Showing the window starts
 * the flow afresh through FormShow, and the wizard writes nothing until Finish has accepted the
 * choices.
 */
#include "wizard/wizard_form.h"

#include "platform/message_box.h"
#include "playlist/list_model.h"
#include "wizard/side_picture.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 6;
// These fit the fixed 528 by 376 window: 152 + 370 = 522 leaves kMargin at the right edge, and 6 +
// 333 = 339 leaves the same gap above the buttons, which start at 345. Change them together with
// setFixedSize.
constexpr int kPageLeft = 152;
constexpr int kPageWidth = 370;
constexpr int kPageHeight = 333;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLabel* BoldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The label's font can only be read in place, so a copy is made bold and set back; family and
    // size stay as they were.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A blank name reads back as empty, which would end its level in the list file.
bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

// The model is kept by reference and must outlive the dialog. The widgets belong to the dialog or
// to its pages and are deleted with it.
TForm4::TForm4(ListModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName("Form4");
    setWindowTitle("Add URL Wizard");
    // CustomizeWindowHint turns off the default title bar buttons, so just the title and the close
    // button named here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(528, 376);

    Image1 = NewSidePicture(this);
    Image1->move(kMargin, kMargin);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(kPageLeft, kMargin, kPageWidth, kPageHeight);
    BuildIntroPage();
    BuildMainPage();
    BuildTitlePage();
    BuildItemPage();

    const int buttonTop = height() - kMargin - kButtonHeight;
    Button3 = new QPushButton("&Cancel", this);
    Button3->setObjectName("Button3");
    Button3->setGeometry(kMargin, buttonTop, kButtonWidth, kButtonHeight);
    Button2 = new QPushButton("&Back", this);
    Button2->setObjectName("Button2");
    // Two button widths, the margin and a gap of 6 come off the width: 528 - 6 - 150 - 6 = 366.
    // Back then ends at 441 and Next starts at 447.
    Button2->setGeometry(width() - kMargin - 2 * kButtonWidth - 6, buttonTop, kButtonWidth, kButtonHeight);
    Button1 = new QPushButton("&Next", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(width() - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm4::Button3Click);

    // activated comes only from a choice by the user, not from clear, addItems or setCurrentIndex,
    // so refilling a combo box in code does not run these handlers.
    connect(ComboBox2, &QComboBox::activated, this, &TForm4::ComboBox2Change);
    connect(ComboBox1, &QComboBox::activated, this, &TForm4::ComboBox1Change);
    connect(RadioButton4, &QRadioButton::clicked, this, &TForm4::RadioButton4Click);
    // A new main category shares the handler of a new sub-category, because it too rules out
    // picking an existing sub-category.
    connect(RadioButton3, &QRadioButton::clicked, this, &TForm4::RadioButton2Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TForm4::RadioButton2Click);
    // QLineEdit has no clicked signal, so presses on the two name fields are caught by
    // eventFilter.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);

    PageControl1->setCurrentWidget(TabSheet3);
}

void TForm4::BuildIntroPage() {
    // Made without a parent; addWidget at the end hands the page to PageControl1, which then owns
    // it. The other pages are built the same way.
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName("TabSheet3");
    auto* layout = new QVBoxLayout(TabSheet3);
    layout->setContentsMargins(24, 12, 24, 12);
    layout->addStretch(1);
    for (const char* text : {"This wizard helps you to make folders, and add urls into them. ", " Click next to begin"}) {
        QLabel* line = WrappedLabel(text, TabSheet3);
        line->setAlignment(Qt::AlignCenter);
        layout->addWidget(line);
    }
    layout->addStretch(1);
    PageControl1->addWidget(TabSheet3);
}

void TForm4::BuildMainPage() {
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    auto* layout = new QGridLayout(TabSheet1);
    layout->setContentsMargins(8, 12, 8, 8);
    layout->setVerticalSpacing(10);
    layout->addWidget(WrappedLabel("Select a MAIN category, or create a new one (like 'Comedy Shows'):", TabSheet1), 0, 0,
                      1, 2);
    // Radio buttons with the same parent exclude one another. The pair here has TabSheet1 as
    // parent and the pair on the next page TabSheet2, so the two choices stay independent.
    RadioButton4 = new QRadioButton("Existing Category", TabSheet1);
    RadioButton4->setObjectName("RadioButton4");
    ComboBox2 = new QComboBox(TabSheet1);
    ComboBox2->setObjectName("ComboBox2");
    RadioButton3 = new QRadioButton("New Category", TabSheet1);
    RadioButton3->setObjectName("RadioButton3");
    Edit2 = new QLineEdit(TabSheet1);
    Edit2->setObjectName("Edit2");
    layout->addWidget(RadioButton4, 1, 0);
    layout->addWidget(ComboBox2, 1, 1);
    layout->addWidget(RadioButton3, 2, 0);
    layout->addWidget(Edit2, 2, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);
    PageControl1->addWidget(TabSheet1);
}

void TForm4::BuildTitlePage() {
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    auto* layout = new QGridLayout(TabSheet2);
    layout->setContentsMargins(8, 12, 8, 8);
    layout->setVerticalSpacing(10);
    layout->addWidget(WrappedLabel("Select a SUB folder, or create a new one (Like 'Vure Raruvu'):", TabSheet2), 0, 0, 1,
                      2);
    RadioButton1 = new QRadioButton("Existing Category", TabSheet2);
    RadioButton1->setObjectName("RadioButton1");
    ComboBox1 = new QComboBox(TabSheet2);
    ComboBox1->setObjectName("ComboBox1");
    RadioButton2 = new QRadioButton("New Category", TabSheet2);
    RadioButton2->setObjectName("RadioButton2");
    Edit1 = new QLineEdit(TabSheet2);
    Edit1->setObjectName("Edit1");
    layout->addWidget(RadioButton1, 1, 0);
    layout->addWidget(ComboBox1, 1, 1);
    layout->addWidget(RadioButton2, 2, 0);
    layout->addWidget(Edit1, 2, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);
    PageControl1->addWidget(TabSheet2);
}

void TForm4::BuildItemPage() {
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName("TabSheet4");
    auto* layout = new QVBoxLayout(TabSheet4);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel("You can add a file or URL here:", TabSheet4));
    layout->addSpacing(4);

    LabeledEdit1 = new QLineEdit(TabSheet4);
    LabeledEdit1->setObjectName("LabeledEdit1");
    auto* caption1 = new QLabel("File Title (shows up in the list)", TabSheet4);
    caption1->setBuddy(LabeledEdit1);
    layout->addWidget(caption1);
    layout->addWidget(LabeledEdit1);
    layout->addSpacing(4);

    LabeledEdit2 = new QLineEdit(TabSheet4);
    LabeledEdit2->setObjectName("LabeledEdit2");
    QLabel* caption2 = WrappedLabel("URL or path to file (Youtube Googlevid and dailymotion only)", TabSheet4);
    caption2->setBuddy(LabeledEdit2);
    layout->addWidget(caption2);
    layout->addWidget(LabeledEdit2);
    layout->addSpacing(6);

    layout->addWidget(BoldLabel("Please Note:", TabSheet4));
    layout->addWidget(WrappedLabel("You can add an url from one of the sites below. You can also add a direct link to a "
                                   "FLV file. If you add a site url, make sure it's like this:",
                                   TabSheet4));
    // The address forms the site recipes understand.
    auto* examples = new QLabel(TabSheet4);
    examples->setObjectName("Examples");
    examples->setTextFormat(Qt::RichText);
    // Lets the user select an example address with the mouse and copy it.
    examples->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont small = examples->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    examples->setFont(small);
    examples->setText(
        "<table cellspacing='0' cellpadding='0'>"
        "<tr><td><b>Youtube:</b></td></tr>"
        "<tr><td>&nbsp;&nbsp;http://www.youtube.com/watch?v=[ID NUMBER HERE]</td></tr>"
        "<tr><td><b>Dailymotion:</b></td></tr>"
        "<tr><td>&nbsp;&nbsp;http://www.dailymotion.com/video/videoname</td></tr>"
        "<tr><td>&nbsp;&nbsp;http://www.dailymotion.com/swf/rest-of-the-link</td></tr>"
        "<tr><td>&nbsp;&nbsp;http://www.dailymotion.com/flashplayer.swf?rest-of-the-link</td></tr>"
        "<tr><td><b>Google Video:</b></td></tr>"
        "<tr><td>&nbsp;&nbsp;http://video.google.com/videoplay?docid=[IDNUMBER HERE]</td></tr>"
        "</table>");
    layout->addWidget(examples);
    layout->addStretch(1);
    PageControl1->addWidget(TabSheet4);
}

// exec shows the dialog, which runs FormShow through showEvent, and returns once close has hidden
// it.
void TForm4::ShowModal() { exec(); }

void TForm4::ShowNonModal() {
    // A wizard already on screen is only brought to the front, so the page and the names entered
    // so far are kept.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
}

void TForm4::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Only a show asked for by the program starts the wizard again.
    if (!event->spontaneous()) FormShow();
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Edit2) Edit2Click();
        else if (watched == Edit1) Edit1Click();
    }
    // The press is passed on after the option is chosen, so the field still gets the focus and
    // places its cursor.
    return QDialog::eventFilter(watched, event);
}

void TForm4::FormShow() {
    // The same object is shown again and again, so what an earlier run left behind is undone here:
    // the options chosen, the disabled widgets, the typed category names and the Finish caption.
    RadioButton1->setChecked(true);
    RadioButton4->setChecked(true);
    RadioButton1->setEnabled(true);
    Edit1->clear();
    Edit2->clear();
    Button2->setEnabled(false);
    ComboBox1->setEnabled(true);
    Button1->setText("&Next");
    ShowPage(TabSheet3);
}

// The refill happens on the way back as well as forward, so returning to a category page puts its
// combo box on the first entry again.
void TForm4::ShowPage(QWidget* page) {
    PageControl1->setCurrentWidget(page);
    if (page == TabSheet1) TabSheet1Show();
    else if (page == TabSheet2) TabSheet2Show();
}

void TForm4::TabSheet1Show() {
    ComboBox2->clear();
    ComboBox2->addItems(model_.mainNames);
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
    // Setting the index in code does not emit activated, so the level for the preselected category
    // is loaded by hand. With no main categories the index passed is -1.
    model_.LoadTitleLevel(ComboBox2->currentIndex());
}

void TForm4::TabSheet2Show() {
    const bool existingMain = RadioButton4->isChecked();
    // Decided again on each entry, because the option on the previous page may have changed since,
    // and its handlers also switch ComboBox1.
    ComboBox1->setEnabled(existingMain);
    // A new main category has no sub-category yet: only a new one can hold the item.
    RadioButton1->setEnabled(existingMain);
    if (!existingMain) {
        RadioButton2->setChecked(true);
        Edit1->setEnabled(true);
    }
    // Each entry carries its section number, so the item goes where the user
    // pointed even if the main window shows another category meanwhile.
    ComboBox1->clear();
    // Stops at the shorter of the two lists. With names A, B and sections 0, 2, the entry B sits
    // at index 1 but carries 2, and Finish writes that 2 as the item's titelid.
    for (int k = 0; k < model_.shownTitleNames.size() && k < model_.shownTitleSections.size(); ++k)
        ComboBox1->addItem(model_.shownTitleNames[k], model_.shownTitleSections[k].toInt());
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
}

void TForm4::ComboBox2Change() {
    // Must run before the next page is shown, since TabSheet2Show fills ComboBox1 from the titles
    // the model holds then.
    model_.LoadTitleLevel(ComboBox2->currentIndex());
    SelectOption(RadioButton4);
}

void TForm4::ComboBox1Change() {
    model_.LoadItemLevel();
    SelectOption(RadioButton1);
}

void TForm4::RadioButton4Click() {
    ComboBox1->setEnabled(true);
    Edit1->setEnabled(true);
}

void TForm4::RadioButton2Click() {
    ComboBox1->setEnabled(false);
    Edit1->setEnabled(true);
}

void TForm4::Edit2Click() { SelectOption(RadioButton3); }

void TForm4::Edit1Click() { SelectOption(RadioButton2); }

void TForm4::SelectOption(QRadioButton* option) {
    // Choosing an option for the user does what a click on it would do.
    option->setChecked(true);
    // setChecked does not emit clicked, so the matching handler is called directly. RadioButton1
    // has no handler and is only checked.
    if (option == RadioButton4) RadioButton4Click();
    else if (option == RadioButton3 || option == RadioButton2) RadioButton2Click();
}

void TForm4::Button1Click() {
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheet3) {
        ShowPage(TabSheet1);
        Button2->setEnabled(true);
    } else if (page == TabSheet1) {
        ShowPage(TabSheet2);
    } else if (page == TabSheet2) {
        ShowPage(TabSheet4);
        Button1->setText("Finish");
    } else if (Finish()) {
        close();
    }
}

// Turns the choices into keys: a new main category first, then a new sub-category that refers to
// it, then the item that refers to the sub-category. The numbers are settled in that order because
// each later key needs the one before.
bool TForm4::Finish() {
    const bool newMain = !RadioButton4->isChecked();
    const bool newTitle = !RadioButton1->isChecked();
    // Everything is checked before the first key is written, so a refusal leaves
    // the file as it was.
    if (newMain && IsBlank(Edit2->text())) {
        MessageBox::Show("Please enter a name for the new main category.");
        return false;
    }
    if (newTitle && IsBlank(Edit1->text())) {
        MessageBox::Show("Please enter a name for the new sub category.");
        return false;
    }
    if (!newMain && ComboBox2->currentIndex() < 0) {
        MessageBox::Show("There is no main category to add the item to. Please choose \"New Category\" and enter a name.");
        return false;
    }
    // A new main category counts as having no sub-category even when ComboBox1 still lists those
    // of the category loaded earlier.
    if (!newTitle && (newMain || ComboBox1->currentIndex() < 0)) {
        MessageBox::Show("There is no sub category to add the item to. Please choose \"New Category\" and enter a name.");
        return false;
    }

    IniFile& ini = model_.Ini();
    // ComboBox2 was filled from mainNames in order, so its index serves as the number of an
    // existing main category.
    int mainIndex = ComboBox2->currentIndex();
    if (newMain) {
        // The count is the next free number: with two categories, name0 and name1, the new key is
        // name2.
        mainIndex = model_.mainCount;
        ComboBox2->addItem(Edit2->text());
        ComboBox2->setCurrentIndex(ComboBox2->count() - 1);
        ini.WriteString("main", QStringLiteral("name%1").arg(mainIndex), Edit2->text());
    }
    int section = 0;
    if (newTitle) {
        section = model_.titleCount;
        // The section is stored as the entry's data, as in TabSheet2Show, so ComboBox1 keeps one
        // meaning for its entries.
        ComboBox1->addItem(Edit1->text(), section);
        ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
        const QString name = QStringLiteral("Title%1").arg(section);
        ini.WriteString(name, "name", Edit1->text());
        ini.WriteInteger(name, "mainid", mainIndex);
        model_.titleCount += 1;
    } else {
        section = ComboBox1->currentData().toInt();
    }
    const QString item = QStringLiteral("URL%1").arg(model_.itemCount);
    ini.WriteString(item, "name", LabeledEdit1->text());
    // The key is spelled titelid in the list files, so the spelling must stay for existing lists
    // to be read.
    ini.WriteInteger(item, "titelid", section);
    ini.WriteString(item, "url", LabeledEdit2->text());

    // Comes after the last write, so that the reopened list contains the new keys.
    model_.OpenList(QString());
    return true;
}

void TForm4::Button2Click() {
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheet1) {
        ShowPage(TabSheet3);
        Button2->setEnabled(false);
    } else if (page == TabSheet2) {
        ShowPage(TabSheet1);
    } else if (page == TabSheet4) {
        ShowPage(TabSheet2);
        // Only the item page shows Finish, so the caption changes back when that page is left.
        Button1->setText("&Next");
    }
}

void TForm4::Button3Click() { close(); }
