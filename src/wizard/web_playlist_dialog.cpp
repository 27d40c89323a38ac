/*
 * Lets the user pick an address and a target, fetches the entries in a coroutine and adds them to
 * the list model. Open fills the category boxes, and MainCategoryChosen refills the sub-categories
 * along with subSections_, which Import later uses to turn a row into a section. The token from
 * request_ ties one import to the dialog: whoever ends the import, Import's scope guard or
 * CancelOrClose, resets the controls and emits importEnded.
 */
#include "wizard/web_playlist_dialog.h"

#include "desktop/guarded.h"
#include "desktop/message_box.h"
#include "platform/app_error.h"
#include "playlist/list_model.h"
#include "sources/web_playlist_import.h"
#include "wizard/page_heading.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QUrl>
#include <QVBoxLayout>

WebPlaylistDialog::WebPlaylistDialog(ListModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName("webPlaylistDialog");
    setWindowTitle("Import web playlist");
    setModal(false);
    QVBoxLayout* layout = NewPageColumn(this, "Import web playlist");
    layout->addWidget(new QLabel("Address of a playlist, a channel, a feed or a page with several videos:", this));
    address = new QLineEdit(this);
    address->setObjectName("webPlaylistAddress");
    layout->addWidget(address);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Main category:", this), 0, 0);
    mainCategory = new QComboBox(this);
    mainCategory->setObjectName("webPlaylistMain");
    grid->addWidget(mainCategory, 0, 1);
    existingSubOption = new QRadioButton("Sub-category:", this);
    existingSubOption->setObjectName("webPlaylistExistingSub");
    subCategory = new QComboBox(this);
    subCategory->setObjectName("webPlaylistSub");
    grid->addWidget(existingSubOption, 1, 0);
    grid->addWidget(subCategory, 1, 1);
    newSubOption = new QRadioButton("New sub-category:", this);
    newSubOption->setObjectName("webPlaylistNewSub");
    newSubName = new QLineEdit(this);
    newSubName->setObjectName("webPlaylistNewName");
    newSubName->setPlaceholderText("the playlist's own title");
    grid->addWidget(newSubOption, 2, 0);
    grid->addWidget(newSubName, 2, 1);
    layout->addLayout(grid);
    // Both radio buttons have the dialog as parent, so Qt makes them exclusive and checking one
    // clears the other.
    newSubOption->setChecked(true);

    progress = new QProgressBar(this);
    progress->setObjectName("webPlaylistProgress");
    progress->setRange(0, 0);  // yt-dlp tells no share: it runs, or it does not
    progress->setTextVisible(false);
    progress->hide();
    status = new QLabel(this);
    status->setObjectName("webPlaylistStatus");
    status->setWordWrap(true);
    layout->addWidget(progress);
    layout->addWidget(status);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    importButton = new QPushButton("&Import", this);
    importButton->setObjectName("webPlaylistImport");
    cancelButton = new QPushButton("&Cancel", this);
    cancelButton->setObjectName("webPlaylistCancel");
    buttons->addWidget(importButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    resize(460, 260);

    connect(importButton, &QPushButton::clicked, this, [this] { RunGuarded(Import()); });
    connect(cancelButton, &QPushButton::clicked, this, &WebPlaylistDialog::CancelOrClose);
    connect(mainCategory, &QComboBox::activated, this, &WebPlaylistDialog::MainCategoryChosen);
    // activated and textEdited fire for user input only. Refilling the box from code therefore
    // leaves the chosen option alone.
    connect(subCategory, &QComboBox::activated, this, [this] { existingSubOption->setChecked(true); });
    connect(newSubName, &QLineEdit::textEdited, this, [this] { newSubOption->setChecked(true); });
}

void WebPlaylistDialog::Open(const QString& typed) {
    if (!typed.trimmed().isEmpty()) address->setText(typed.trimmed());
    model_.LoadMainLevel();
    mainCategory->clear();
    mainCategory->addItems(Column(model_.categories, &ListCategory::name));
    // With no categories the index is -1, which MainCategoryChosen takes as nothing to load.
    mainCategory->setCurrentIndex(model_.CategoryCount() > 0 ? 0 : -1);
    // Called directly because setCurrentIndex does not emit activated.
    MainCategoryChosen();
    newSubOption->setChecked(true);
    status->clear();
    show();
    raise();
    activateWindow();
}

void WebPlaylistDialog::MainCategoryChosen() {
    subCategory->clear();
    // Emptied together with the box: row n of subCategory belongs to subSections_[n], and an early
    // return must not leave old sections behind.
    subSections_.clear();
    const int category = mainCategory->currentIndex();
    if (category < 0) return;
    // Read for the choice, then the browser's shown tables are put back.
    model_.LoadTitleLevel(category);
    subCategory->addItems(Column(model_.ShownTitles(), &ListTitle::name));
    // Copied before the next load replaces the model's shown tables.
    subSections_ = model_.shownTitleSections;
    model_.LoadTitleLevel(model_.selectedMain);
}

void WebPlaylistDialog::SetBusy(bool busy) {
    progress->setVisible(busy);
    importButton->setEnabled(!busy);
    address->setEnabled(!busy);
    // Leaving the busy state also wipes the status line, so a closing message has to be set after
    // this call.
    status->setText(busy ? QStringLiteral("yt-dlp is reading the list...") : QString());
}

QCoro::Task<> WebPlaylistDialog::Import() {
    const QString page = address->text().trimmed();
    const QString scheme = QUrl(page).scheme().toLower();
    // An address typed without a scheme is refused too, since its scheme is empty. Throwing here,
    // before Renew and SetBusy, leaves the controls untouched and emits no importEnded.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw AppError(QStringLiteral("Give the address of a web page or feed (http or https)."));
    WebPlaylistTarget target;
    // The category and existing section are fixed before the wait, as their boxes stay enabled
    // while yt-dlp reads and a later choice must not redirect this import.
    target.category = mainCategory->currentIndex();
    if (existingSubOption->isChecked()) {
        const int chosen = subCategory->currentIndex();
        // The row is -1 when the category has no sub-categories; the upper bound keeps the lookup
        // inside subSections_.
        if (chosen < 0 || chosen >= subSections_.size()) throw AppError("You have to select a category first!");
        target.titleSection = subSections_[chosen];
    } else if (target.category < 0) {
        throw AppError(QStringLiteral("Choose a main category for the new sub-category."));
    }
    const CancelToken token = request_.Renew();
    SetBusy(true);
    // Called off: the dialog may be gone, nothing of it is touched.
    const auto idle = qScopeGuard([this, token] {
        // The token is captured by value, so it can be asked even when the dialog is gone. After a
        // cancel, CancelOrClose has already reset the controls and emitted the signal.
        if (token->Canceled()) return;
        request_.Done(token);
        SetBusy(false);
        emit importEnded();
    });
    QCoro::Task<WebPlaylist> fetch = FetchWebPlaylist(page, token);
    const WebPlaylist playlist = co_await fetch;
    if (playlist.entries.isEmpty()) throw AppError(QStringLiteral("yt-dlp found no entries at %1.").arg(page));
    // A negative section means a new sub-category. Its name is read only now, so text typed during
    // the wait still counts; failing that, the playlist's title is used, then the page's host
    // name.
    if (target.titleSection < 0) {
        target.newTitleName = newSubName->text().simplified();
        if (target.newTitleName.isEmpty()) target.newTitleName = playlist.title;
        if (target.newTitleName.isEmpty()) target.newTitleName = QUrl(page).host();
    }
    const int added = AddWebPlaylist(model_, playlist.entries, target);
    // Reopened before the count is checked, so that a partial import shows as well.
    model_.OpenList();
    // If 80 of 100 entries were added, the 80 stay in the list and the limit message is thrown;
    // hide is skipped, so the dialog remains open.
    if (added < playlist.entries.size()) throw AppError(WebPlaylistLimitMessage(added, int(playlist.entries.size())));
    hide();
    MessageBox::Show(QStringLiteral("%1 entries have been added.").arg(added));
}

void WebPlaylistDialog::CancelOrClose() {
    if (!request_.Busy()) {
        hide();
        return;
    }
    request_.Cancel();
    // The controls are freed at once, without waiting for the coroutine to finish; its guard sees
    // the cancelled token and does nothing more.
    SetBusy(false);
    status->setText(QStringLiteral("The import was cancelled; the list is as it was."));
    emit importEnded();
}
