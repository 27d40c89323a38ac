/*
 * Leads the user through four pages to add one file or address to the list, under an existing or a
 * new main category and sub category. Next and Back switch on the page now shown, and ShowPage
 * refills a category box from the model whenever its page is entered. Nothing is written until
 * Finish, which checks all the choices first and then adds the category, the sub category and the
 * item in that order, as each needs the one before. Beside this a coroutine may fetch a web page's
 * title for the item; Finish waits for it a short while if the title is still empty. Each time the
 * wizard is opened it begins again at the first page.
 */
#include "wizard/add_url_wizard.h"

#include "playlist/playlist_formats.h"

#include "desktop/guarded.h"
#include "desktop/message_box.h"
#include "platform/app_error.h"
#include "platform/signal_awaiter.h"
#include "playlist/list_model.h"
#include "wizard/page_heading.h"
#include "wizard/side_picture.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Fixed pixel layout inside the 528 by 376 dialog: the pages reach to 152 + 370 = 522, a margin
// short of the right edge, and end at 6 + 333 = 339, just above the buttons at 345. Changing one
// number means checking the others.
constexpr int kMargin = 6;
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

// A word-wrapped instruction whose example in brackets stays on one line.
QLabel* InstructionLabel(const QString& text, QWidget* parent) {
    // The text is split at its first bracket, so it must contain one, as both instructions do.
    const qsizetype example = text.indexOf('(');
    QLabel* label = WrappedLabel(QString(), parent);
    label->setTextFormat(Qt::RichText);
    // The two halves are escaped one by one, because the label reads rich text and the span
    // between them has to stay markup.
    label->setText(text.left(example).toHtmlEscaped() + "<span style=\"white-space: nowrap\">" +
                   text.mid(example).toHtmlEscaped() + "</span>");
    return label;
}

// A page of choices: its heading at the top, the instruction and the choices
// in a grid a little above the middle of what is left.
QGridLayout* ChoicePage(QWidget* page, const QString& heading, const QString& instruction) {
    // The free height is shared one part above the grid and two below. The instruction takes row 0
    // across both columns; the caller fills rows 1 and 2 of the returned grid, where the second
    // column gets the spare width.
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(12, 10, 12, 8);
    outer->addWidget(NewPageHeading(heading, page));
    outer->addStretch(1);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(12);
    grid->setHorizontalSpacing(10);
    grid->addWidget(InstructionLabel(instruction, page), 0, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    outer->addStretch(2);
    return grid;
}

QLabel* BoldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A blank name reads back as empty, which would end its level in the list file.
bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

// Keeps a reference to the model, which must outlive the wizard. The pages are built before the
// connections, which need their widgets.
AddUrlWizard::AddUrlWizard(ListModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName("addUrlWizard");
    setWindowTitle("Add URL Wizard");
    // CustomizeWindowHint turns off the default title bar, so only what is named here is shown: a
    // title and a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(528, 376);

    sidePicture = NewSidePicture(this);
    sidePicture->move(kMargin, kMargin);

    pages = new QStackedWidget(this);
    pages->setObjectName("pages");
    pages->setGeometry(kPageLeft, kMargin, kPageWidth, kPageHeight);
    BuildIntroPage();
    BuildMainPage();
    BuildTitlePage();
    BuildItemPage();

    // 376 - 6 - 25 = 345. The buttons are placed by hand from the dialog's fixed size, Back at 366
    // and Next at 447.
    const int buttonTop = height() - kMargin - kButtonHeight;
    cancelButton = new QPushButton("&Cancel", this);
    cancelButton->setObjectName("cancelButton");
    cancelButton->setGeometry(kMargin, buttonTop, kButtonWidth, kButtonHeight);
    backButton = new QPushButton("&Back", this);
    backButton->setObjectName("backButton");
    backButton->setGeometry(width() - kMargin - 2 * kButtonWidth - 6, buttonTop, kButtonWidth, kButtonHeight);
    nextButton = new QPushButton("&Next", this);
    nextButton->setObjectName("nextButton");
    nextButton->setGeometry(width() - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    nextButton->setDefault(true);
    // The last step may throw an AppError when the list is full, and an exception must not travel
    // through Qt's event handling.
    connect(nextButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { Next(); }); });
    connect(backButton, &QPushButton::clicked, this, &AddUrlWizard::Back);
    connect(cancelButton, &QPushButton::clicked, this, &AddUrlWizard::Cancel);

    // `activated` and `clicked` come from the user only, not from setCurrentIndex or setChecked.
    // Filling the boxes and resetting the options therefore runs none of these handlers.
    connect(mainCategoryBox, &QComboBox::activated, this, &AddUrlWizard::MainCategoryChosen);
    connect(subCategoryBox, &QComboBox::activated, this, &AddUrlWizard::SubCategoryChosen);
    connect(existingMainOption, &QRadioButton::clicked, this, &AddUrlWizard::ExistingMainChosen);
    connect(newMainOption, &QRadioButton::clicked, this, &AddUrlWizard::NewCategoryChosen);
    connect(newSubOption, &QRadioButton::clicked, this, &AddUrlWizard::NewCategoryChosen);
    // A line edit has no signal for a click, so presses on the two name fields are picked up in
    // eventFilter.
    newSubName->installEventFilter(this);
    newMainName->installEventFilter(this);

    pages->setCurrentWidget(introPage);
}

void AddUrlWizard::BuildIntroPage() {
    introPage = new QWidget;
    introPage->setObjectName("introPage");
    auto* layout = new QVBoxLayout(introPage);
    layout->setContentsMargins(24, 12, 24, 12);
    layout->addStretch(1);
    for (const char* text : {"This wizard helps you to make folders, and add urls into them. ", " Click next to begin"}) {
        QLabel* line = WrappedLabel(text, introPage);
        line->setAlignment(Qt::AlignCenter);
        layout->addWidget(line);
    }
    layout->addStretch(1);
    pages->addWidget(introPage);
}

void AddUrlWizard::BuildMainPage() {
    // Made without a parent; the stacked widget takes ownership when the page is added at the end.
    mainPage = new QWidget;
    mainPage->setObjectName("mainPage");
    QGridLayout* layout =
        ChoicePage(mainPage, "Main Category", "Select a MAIN category, or create a new one (like 'Comedy Shows'):");
    // Radio buttons with the same parent exclude each other. This pair belongs to its page and is
    // independent of the pair on the next one.
    existingMainOption = new QRadioButton("Existing Category", mainPage);
    existingMainOption->setObjectName("existingMainOption");
    mainCategoryBox = new QComboBox(mainPage);
    mainCategoryBox->setObjectName("mainCategoryBox");
    newMainOption = new QRadioButton("New Category", mainPage);
    newMainOption->setObjectName("newMainOption");
    newMainName = new QLineEdit(mainPage);
    newMainName->setObjectName("newMainName");
    layout->addWidget(existingMainOption, 1, 0);
    layout->addWidget(mainCategoryBox, 1, 1);
    layout->addWidget(newMainOption, 2, 0);
    layout->addWidget(newMainName, 2, 1);
    pages->addWidget(mainPage);
}

void AddUrlWizard::BuildTitlePage() {
    // Same layout as the main category page, with an option pair of its own. Its box is filled
    // later, when the page is entered, because its entries depend on the main category chosen.
    subCategoryPage = new QWidget;
    subCategoryPage->setObjectName("subCategoryPage");
    QGridLayout* layout =
        ChoicePage(subCategoryPage, "Sub Category", "Select a SUB folder, or create a new one (Like 'Vure Raruvu'):");
    existingSubOption = new QRadioButton("Existing Category", subCategoryPage);
    existingSubOption->setObjectName("existingSubOption");
    subCategoryBox = new QComboBox(subCategoryPage);
    subCategoryBox->setObjectName("subCategoryBox");
    newSubOption = new QRadioButton("New Category", subCategoryPage);
    newSubOption->setObjectName("newSubOption");
    newSubName = new QLineEdit(subCategoryPage);
    newSubName->setObjectName("newSubName");
    layout->addWidget(existingSubOption, 1, 0);
    layout->addWidget(subCategoryBox, 1, 1);
    layout->addWidget(newSubOption, 2, 0);
    layout->addWidget(newSubName, 2, 1);
    pages->addWidget(subCategoryPage);
}

void AddUrlWizard::BuildItemPage() {
    itemPage = new QWidget;
    itemPage->setObjectName("itemPage");
    auto* layout = new QVBoxLayout(itemPage);
    layout->setContentsMargins(12, 10, 12, 0);
    layout->setSpacing(2);
    layout->addWidget(NewPageHeading("File or URL", itemPage));
    // Many items at once: beside the line, where it takes no room from the note.
    auto* importWebPlaylist = new QPushButton("Import web playlist...", itemPage);
    importWebPlaylist->setObjectName("importWebPlaylistButton");
    // The wizard makes way: its modal run would keep the import from the user.
    connect(importWebPlaylist, &QPushButton::clicked, this, [this] {
        // Hidden first, so that whoever answers the signal can open windows without the wizard in
        // front. Hiding leaves the typed address in its field.
        MakeWay();
        emit webPlaylistRequested(itemAddress->text());
    });
    auto* firstLine = new QHBoxLayout;
    auto* firstText = new QLabel("You can add a file or URL here:", itemPage);
    // No taller than the line: the page is full to its last example.
    importWebPlaylist->setFixedHeight(firstText->sizeHint().height() + 4);
    firstLine->addWidget(firstText);
    firstLine->addStretch(1);
    firstLine->addWidget(importWebPlaylist);
    layout->addLayout(firstLine);
    layout->addSpacing(4);

    itemTitle = new QLineEdit(itemPage);
    itemTitle->setObjectName("itemTitle");
    auto* caption1 = new QLabel("File Title (shows up in the list)", itemPage);
    caption1->setBuddy(itemTitle);
    layout->addWidget(caption1);
    layout->addWidget(itemTitle);
    layout->addSpacing(4);

    itemAddress = new QLineEdit(itemPage);
    itemAddress->setObjectName("itemAddress");
    QLabel* caption2 = WrappedLabel("URL or path to file (Youtube Googlevid and dailymotion only)", itemPage);
    caption2->setBuddy(itemAddress);
    browseButton = new QPushButton("&Browse...", itemPage);
    browseButton->setObjectName("browseButton");
    // A feed, playlist or channel that the list goes on following: the address
    // typed below goes along, and the wizard makes way as for the import. It
    // stands over Browse, beside the caption that wraps anyway: the first line
    // has no room left, and the page none below.
    followButton = new QPushButton("Follow...", itemPage);
    followButton->setObjectName("followButton");
    // As wide as Browse below it and as high as the import button, whose height must already have
    // been fixed above.
    followButton->setFixedSize(browseButton->sizeHint().width(), importWebPlaylist->height());
    connect(followButton, &QPushButton::clicked, this, [this] {
        MakeWay();
        emit followRequested(itemAddress->text().trimmed());
    });
    auto* captionRow = new QHBoxLayout;
    captionRow->addWidget(caption2, 1);
    captionRow->addWidget(followButton, 0, Qt::AlignBottom);
    layout->addLayout(captionRow);
    connect(browseButton, &QPushButton::clicked, this, &AddUrlWizard::BrowseForFile);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(itemAddress, 1);
    addressRow->addWidget(browseButton);
    layout->addLayout(addressRow);
    layout->addSpacing(6);
    // Comes on Return and whenever the field loses the focus, so often for an unchanged address;
    // NameFromPage sorts out the repeats. The task runs on by itself.
    connect(itemAddress, &QLineEdit::editingFinished, this, [this] { NameFromPage(); });

    layout->addWidget(BoldLabel("Please Note:", itemPage));
    layout->addWidget(WrappedLabel("You can add an url from one of the sites below. You can also add a direct link to a "
                                   "FLV file. If you add a site url, make sure it's like this:",
                                   itemPage));
    // The address forms the site recipes understand.
    auto* examples = new QLabel(itemPage);
    examples->setObjectName("Examples");
    examples->setTextFormat(Qt::RichText);
    // Lets the user copy an example address.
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
    pages->addWidget(itemPage);
}

// Runs an event loop of its own and returns only when the wizard is closed or hidden.
void AddUrlWizard::ShowModal() { exec(); }

void AddUrlWizard::ShowNonModal() {
    // A wizard already open is only brought to the front, with its page and entries kept; showing
    // it anew would start over.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
}

void AddUrlWizard::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window
    // returns. They must not throw the user back to the first page.
    if (!event->spontaneous()) Restart();
}

bool AddUrlWizard::eventFilter(QObject* watched, QEvent* event) {
    // A press in a name field also chooses the option it belongs to. The event is then passed on,
    // so the field still gets its cursor; reaching it with the Tab key does not change the option.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == newMainName) NewMainNameClicked();
        else if (watched == newSubName) NewSubNameClicked();
    }
    return QDialog::eventFilter(watched, event);
}

// Puts the options, the new names and the buttons back by hand, since setChecked does not run the
// click handlers. The item's title and address are not cleared and keep what was last in them. The
// Next button may still say "Finish" from the run before.
void AddUrlWizard::Restart() {
    existingSubOption->setChecked(true);
    existingMainOption->setChecked(true);
    existingSubOption->setEnabled(true);
    newSubName->clear();
    newMainName->clear();
    backButton->setEnabled(false);
    subCategoryBox->setEnabled(true);
    nextButton->setText("&Next");
    ShowPage(introPage);
}

// Filling happens on every entry, forwards or back, so a category box shows the model as it is now
// and stands at its first entry again.
void AddUrlWizard::ShowPage(QWidget* page) {
    pages->setCurrentWidget(page);
    if (page == mainPage) FillMainCategories();
    else if (page == subCategoryPage) FillSubCategories();
}

void AddUrlWizard::FillMainCategories() {
    mainCategoryBox->clear();
    mainCategoryBox->addItems(Column(model_.categories, &ListCategory::name));
    // An empty list gives index -1, which Finish later turns into a message.
    mainCategoryBox->setCurrentIndex(mainCategoryBox->count() > 0 ? 0 : -1);
    // Loads the sub categories of the selected entry; FillSubCategories reads them from the model
    // on the next page.
    model_.LoadTitleLevel(mainCategoryBox->currentIndex());
}

void AddUrlWizard::FillSubCategories() {
    const bool existingMain = existingMainOption->isChecked();
    subCategoryBox->setEnabled(existingMain);
    // A new main category has no sub-category yet: only a new one can hold the item.
    existingSubOption->setEnabled(existingMain);
    // The option just disabled must not remain the checked one, so the other is checked in its
    // place. Its click handler does not run for that, hence the name field is enabled here.
    if (!existingMain) {
        newSubOption->setChecked(true);
        newSubName->setEnabled(true);
    }
    // Each entry carries its section number, so the item goes where the user
    // pointed even if the main window shows another category meanwhile.
    subCategoryBox->clear();
    // The shown titles and their section numbers run in parallel, with the same index for both.
    for (int k = 0; k < model_.ShownTitleCount(); ++k)
        subCategoryBox->addItem(model_.ShownTitle(k).name, model_.shownTitleSections[k]);
    subCategoryBox->setCurrentIndex(subCategoryBox->count() > 0 ? 0 : -1);
}

// The sub categories must follow the category at once, because the next page lists whatever the
// model has loaded. Picking an entry also chooses the option beside the box.
void AddUrlWizard::MainCategoryChosen() {
    model_.LoadTitleLevel(mainCategoryBox->currentIndex());
    SelectOption(existingMainOption);
}

void AddUrlWizard::SubCategoryChosen() {
    model_.LoadItemLevel();
    SelectOption(existingSubOption);
}

void AddUrlWizard::ExistingMainChosen() {
    subCategoryBox->setEnabled(true);
    newSubName->setEnabled(true);
}

// Serves both "New Category" options: with either of them the item goes under a new sub category
// or needs one, so the box of existing ones is greyed out.
void AddUrlWizard::NewCategoryChosen() {
    subCategoryBox->setEnabled(false);
    newSubName->setEnabled(true);
}

void AddUrlWizard::NewMainNameClicked() { SelectOption(newMainOption); }

void AddUrlWizard::NewSubNameClicked() { SelectOption(newSubOption); }

void AddUrlWizard::SelectOption(QRadioButton* option) {
    // Choosing an option for the user does what a click on it would do.
    option->setChecked(true);
    // setChecked emits no `clicked`, so the handler is called directly. The existing sub category
    // option has none and is only checked.
    if (option == existingMainOption) ExistingMainChosen();
    else if (option == newMainOption || option == newSubOption) NewCategoryChosen();
}

// One step forward from the page now shown. On the last page it either waits for a title still
// being looked up, or names the item and finishes; a refused finish leaves the wizard open with
// everything typed.
void AddUrlWizard::Next() {
    QWidget* page = pages->currentWidget();
    if (page == introPage) {
        ShowPage(mainPage);
        backButton->setEnabled(true);
    } else if (page == mainPage) {
        ShowPage(subCategoryPage);
    } else if (page == subCategoryPage) {
        ShowPage(itemPage);
        nextButton->setText("Finish");
    } else if (titleRequest_.Busy() && itemTitle->text().trimmed().isEmpty()) {
        // Returns at the first wait; the rest runs later from the event loop.
        FinishWhenNamed();
    } else {
        NameByAddressIfUnnamed();
        if (Finish()) close();
    }
}

void AddUrlWizard::NameByAddressIfUnnamed() {
    // Never an empty name: without a title the item is named by its address.
    if (itemTitle->text().trimmed().isEmpty()) itemTitle->setText(itemAddress->text().trimmed());
}

QCoro::Task<> AddUrlWizard::FinishWhenNamed() {
    // The page's title is on its way: wait for it, briefly, with the wizard
    // still drawn and its Finish held.
    nextButton->setEnabled(false);
    // The timer lives in this coroutine's frame and ends with it.
    QTimer limit;
    limit.setSingleShot(true);
    // The time-out raises the same signal as a finished lookup, so one wait covers both. It is
    // needed also because a lookup that was called off ends without the signal.
    connect(&limit, &QTimer::timeout, this, &AddUrlWizard::titleLookupEnded);
    limit.start(kTitleWaitMs);
    try {
        Emitted ended(this, &AddUrlWizard::titleLookupEnded);
        co_await ended;
    } catch (const RequestCanceled&) {
        co_return;  // the wizard is gone
    }
    nextButton->setEnabled(true);
    // After a time-out the title is still empty and the address takes its place. A lookup that
    // ends later finds the field filled and leaves it alone.
    NameByAddressIfUnnamed();
    // Caught here because the button's guard was left at the first wait and no longer covers what
    // is thrown now.
    try {
        if (Finish()) close();
    } catch (const AppError& e) {
        MessageBox::Show(e.Message());
    }
}

// True once the item is in the list. False means a message was shown and the user can correct the
// entry; a full list is thrown as an AppError instead.
bool AddUrlWizard::Finish() {
    const bool newMain = !existingMainOption->isChecked();
    const bool newTitle = !existingSubOption->isChecked();
    // Everything is checked before the first key is written, so a refusal leaves
    // the file as it was.
    if (newMain && IsBlank(newMainName->text())) {
        MessageBox::Show("Please enter a name for the new main category.");
        return false;
    }
    if (newTitle && IsBlank(newSubName->text())) {
        MessageBox::Show("Please enter a name for the new sub category.");
        return false;
    }
    // Index -1: the list has no categories at all.
    if (!newMain && mainCategoryBox->currentIndex() < 0) {
        MessageBox::Show("There is no main category to add the item to. Please choose \"New Category\" and enter a name.");
        return false;
    }
    // A category about to be created has no sub category yet, so an existing one cannot go with
    // it.
    if (!newTitle && (newMain || subCategoryBox->currentIndex() < 0)) {
        MessageBox::Show("There is no sub category to add the item to. Please choose \"New Category\" and enter a name.");
        return false;
    }

    // Each step hands its result to the next: the category's index places the new sub category,
    // whose section number places the item.
    int mainIndex = mainCategoryBox->currentIndex();
    if (newMain) {
        mainIndex = model_.AddCategory(newMainName->text());
        // The box gets the new name too, so that it matches the model and has the new category
        // selected.
        mainCategoryBox->addItem(newMainName->text());
        mainCategoryBox->setCurrentIndex(mainCategoryBox->count() - 1);
    }
    int section = 0;
    if (newTitle) {
        section = model_.AddTitle(newSubName->text(), mainIndex);
        // The section number goes along as the entry's data, as in FillSubCategories, so reading
        // the selected entry works for added ones too.
        subCategoryBox->addItem(newSubName->text(), section);
        subCategoryBox->setCurrentIndex(subCategoryBox->count() - 1);
    } else {
        section = subCategoryBox->currentData().toInt();
    }
    // Zero items added is how the model says there was no room.
    if (model_.AddItems({{itemTitle->text(), itemAddress->text()}}, section) == 0)
        throw AppError(QStringLiteral("The list is full: it holds at most %1 items.").arg(ListModel::kMaxEntries));
    model_.OpenList(QString());
    return true;
}

// The way back through the pages. Leaving the last one takes "Finish" off the button again, and
// the first one has nowhere to go back to.
void AddUrlWizard::Back() {
    QWidget* page = pages->currentWidget();
    if (page == mainPage) {
        ShowPage(introPage);
        backButton->setEnabled(false);
    } else if (page == subCategoryPage) {
        ShowPage(mainPage);
    } else if (page == itemPage) {
        ShowPage(subCategoryPage);
        nextButton->setText("&Next");
    }
}

void AddUrlWizard::Cancel() { close(); }

void AddUrlWizard::MakeWay() {
    // Leaving the field for the button asked for the page's title: no item is
    // made of it now, so the lookup (yt-dlp's too) is called off. A return to
    // the page asks again.
    titleRequest_.Cancel();
    // Without this the same address would count as already asked for and get no title next time.
    titleAskedFor_.clear();
    // Hiding also ends the loop of a modal run, so the caller of ShowModal goes on.
    hide();
}

void AddUrlWizard::BrowseForFile() {
    auto* dialog = new QFileDialog(this, "Choose a video file", QString(),
                                   MediaFileFilter() + QStringLiteral(";;All files (*)"));
    dialog->setObjectName("browseDialog");
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Opened without blocking, so the dialog cannot be a local variable; it deletes itself when
    // closed, and the chosen path arrives through the signal.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &AddUrlWizard::FileChosen);
    dialog->open();
}

void AddUrlWizard::FileChosen(const QString& path) {
    // Setting the text from code does not emit `editingFinished`, so no page title is looked up
    // here. The name is made from the path, unless the user has already typed one.
    itemAddress->setText(path);
    if (itemTitle->text().trimmed().isEmpty()) itemTitle->setText(TitleForAddress(path));
}

QCoro::Task<> AddUrlWizard::NameFromPage() {
    // A copy, to be compared with the field after the wait, when the user may have changed it.
    const QString address = itemAddress->text().trimmed();
    const QString scheme = QUrl(address).scheme().toLower();
    // Asks only when a lookup function is set, the title is empty, the address differs from the
    // last one asked for and it is a web address. A path such as "/videos/a.flv" has no scheme and
    // stops here.
    if (!lookUpTitle || !itemTitle->text().isEmpty() || address == titleAskedFor_ ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return;
    // Noted before the wait, so that leaving the field again during the lookup does not start a
    // second one.
    titleAskedFor_ = address;
    const CancelToken token = titleRequest_.Renew();
    QString title;
    try {
        QCoro::Task<QString> lookUp = lookUpTitle(address, token);
        title = co_await lookUp;
    } catch (const RequestCanceled&) {
        co_return;  // a newer address, or the wizard is gone
    } catch (const AppError&) {
        // No title: the item keeps whatever name it gets.
    }
    // Ends the request before the signal goes out, so that Next no longer finds it busy.
    titleRequest_.Done(token);
    // A name the user typed meanwhile wins, and so does another address.
    if (itemTitle->text().isEmpty() && itemAddress->text().trimmed() == address) itemTitle->setText(title);
    // Sent after a failed lookup as well, and only once the title is set: a waiting
    // FinishWhenNamed reads the field as soon as it goes on.
    emit titleLookupEnded();
}
