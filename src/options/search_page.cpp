#include "options/search_page.h"

#include "options/checkable_rows.h"
#include "options/options_host.h"
#include "options/page_action.h"
#include "wizard/page_heading.h"
#include "desktop/guarded.h"
#include "platform/app_error.h"
#include "net/http_client.h"
#include "desktop/message_box.h"
#include "playlist/list_model.h"
#include "sources/yt_dlp.h"
#include "sources/yt_dlp_words.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>


namespace {

QLabel* NewLabel(const char* name, const QString& text, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The yt-dlp search: its answer as rows, its failures in the page's own words.
QCoro::Task<SearchResults> SearchWithYtDlp(QString text, QString youtubeBase, CancelToken token, int timeoutMs) {
    QByteArray json;
    try {
        // Arguments as a list: the search text never meets a shell.
        QCoro::Task<QByteArray> run = RunYtDlp(YtDlpSearchArguments(text), std::move(token), timeoutMs);
        json = co_await run;
    } catch (const YtDlpFailed& e) {
        switch (e.Why()) {
        case YtDlpFailed::Cause::TimedOut:
            throw AppError(QStringLiteral("yt-dlp did not answer within %1 seconds.").arg(timeoutMs / 1000));
        case YtDlpFailed::Cause::NotStarted: throw AppError("yt-dlp could not be started.");
        case YtDlpFailed::Cause::Failed: break;
        }
        // In plain words; yt-dlp's own line went to stderr.
        throw AppError("The yt-dlp search failed: " + YtDlpPageFailure(youtubeBase, e, true).Message(), e.ErrorLine());
    }
    co_return ReadYtDlpResults(json, youtubeBase);
}

}  // namespace

SearchPage::SearchPage(OptionsHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName("searchPage");
    QVBoxLayout* layout = NewPageColumn(this, "Search Videos");

    auto* searchRow = new QHBoxLayout;
    searchLabel = NewLabel("searchLabel", "Search:", true, this);
    searchText = new QLineEdit(this);
    searchText->setObjectName("searchText");
    searchService = new QComboBox(this);
    searchService->setObjectName("searchService");
    searchService->addItem("YouTube", int(SearchService::YouTube));
    searchService->addItem("Google Video", int(SearchService::GoogleVideo));
    searchService->addItem("DailyMotion", int(SearchService::DailyMotion));
    searchService->setCurrentIndex(0);
    searchButton = new QPushButton("Search", this);
    searchButton->setObjectName("searchButton");
    searchButton->setFixedWidth(75);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(searchText, 1);
    searchRow->addWidget(searchService);
    searchRow->addWidget(searchButton);
    layout->addLayout(searchRow);

    resultRows = new CheckableRows(this);
    searchResults = new QListView(this);
    searchResults->setObjectName("searchResults");
    searchResults->setModel(resultRows);
    // Rows of one line each: the list need not measure every row of a long answer.
    searchResults->setUniformItemSizes(true);
    layout->addWidget(searchResults, 1);

    destinationLabel =
        NewLabel("destinationLabel", "Select folders to add the items you selected in the list above:", true, this);
    destinationLabel->setWordWrap(true);
    layout->addWidget(destinationLabel);

    auto* destinationRow = new QHBoxLayout;
    mainCategoryLabel = NewLabel("mainCategoryLabel", "Main", false, this);
    mainCategory = new QComboBox(this);
    mainCategory->setObjectName("searchMainCategory");
    subCategoryLabel = NewLabel("subCategoryLabel", "Sub:", false, this);
    subCategory = new QComboBox(this);
    subCategory->setObjectName("searchSubCategory");
    addSelectedButton = new QPushButton("Add Selected", this);
    addSelectedButton->setObjectName("addSelectedButton");
    destinationRow->addWidget(mainCategoryLabel);
    destinationRow->addWidget(mainCategory, 1);
    destinationRow->addWidget(subCategoryLabel);
    destinationRow->addWidget(subCategory, 1);
    destinationRow->addWidget(addSelectedButton);
    layout->addLayout(destinationRow);

    connect(searchButton, &QPushButton::clicked, this, [this] { RunGuarded(Search()); });
    connect(searchText, &QLineEdit::returnPressed, searchButton, &QPushButton::click);
    connect(searchResults, &QListView::doubleClicked, this, [this] { RunGuarded([this] { PreviewResult(); }); });
    // Only a choice of the user's: filling the box chooses nothing.
    connect(mainCategory, &QComboBox::activated, this, &SearchPage::ChooseMainCategory);
    // A refilled main box (another list, or the window shown again) leaves no
    // sub-categories of what it showed before.
    const auto forgetSubCategories = [this] {
        subCategory->clear();
        subCategorySections.clear();
    };
    connect(mainCategory->model(), &QAbstractItemModel::rowsRemoved, this, forgetSubCategories);
    connect(mainCategory->model(), &QAbstractItemModel::modelReset, this, forgetSubCategories);
    connect(addSelectedButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { AddSelected(); }); });
    FindYtDlp();
}

// A search still running is called off with the page's request slot.
SearchPage::~SearchPage() = default;

void SearchPage::FindYtDlp() {
    ytDlpProgram_ = YtDlpProgram();
    const int entry = searchService->findData(int(SearchService::YtDlp));
    if (!ytDlpProgram_.isEmpty() && entry < 0) searchService->addItem("YouTube (yt-dlp)", int(SearchService::YtDlp));
    if (ytDlpProgram_.isEmpty() && entry >= 0) searchService->removeItem(entry);
}

void SearchPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FindYtDlp();
}

void SearchPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Closing the window ends a search still running; switching pages does not.
    if (!window()->isVisible() && YtDlpRunning()) searchRequest_.Cancel();
}

QCoro::Task<> SearchPage::Search() {
    // A search started while this one waits takes over; this one's answer is dropped.
    const CancelToken token = searchRequest_.Renew();
    ClearResults();
    const auto service = SearchService(searchService->currentData().toInt());
    ytDlpSearch_ = service == SearchService::YtDlp;
    // Called off: the page may be gone, nothing of it is touched.
    const auto done = qScopeGuard([this, token] {
        if (token->Canceled()) return;
        searchRequest_.Done(token);
        emit SearchDone();
    });
    if (ytDlpSearch_) {
        if (ytDlpProgram_.isEmpty()) throw AppError("yt-dlp is not installed.");
        QCoro::Task<SearchResults> search =
            SearchWithYtDlp(searchText->text(), host_.Services().youtubeBase, token, kYtDlpTimeoutMs);
        const SearchResults results = co_await search;
        ShowResults(results);
        co_return;
    }
    const ServiceSettings& services = host_.Services();
    HttpClient& http = host_.Http();
    QCoro::Task<HttpAnswer> get = http.Get(SearchAddress(service, searchText->text(), services), token);
    const HttpAnswer answer = co_await get;
    // A search whose scratch file cannot be written ends with no rows.
    WriteWholeFile(ScratchFilePath(host_.ProgramDir()), answer.body);
    const SearchResults results = ReadSearchResults(answer.body, service, services.youtubeBase);
    http.Disconnect();
    ShowResults(results);
}

void SearchPage::ClearResults() {
    resultRows->Clear();
    searchResultTitles.clear();
    searchResultUrls.clear();
}

void SearchPage::ShowResults(const SearchResults& results) {
    searchResultTitles = results.titles;
    searchResultUrls = results.urls;
    resultRows->SetTitles(results.titles);
}

void SearchPage::PreviewResult() {
    const int row = searchResults->currentIndex().row();
    if (row < 0 || row >= searchResultUrls.size() || searchResultUrls[row].isEmpty()) return;
    const QString address = searchResultUrls[row];
    window()->hide();
    host_.PreviewVideo(address);
}

void SearchPage::ChooseMainCategory(int category) {
    ListModel& model = host_.Model();
    // The sub-categories are read fresh; the list browser's shown tables are put
    // back as they were, since it may be showing another category.
    model.LoadTitleLevel(category);
    const QStringList names = Column(model.ShownTitles(), &ListTitle::name);
    subCategorySections = model.shownTitleSections;
    model.LoadTitleLevel(model.selectedMain);
    subCategory->clear();
    subCategory->addItems(names);
    subCategory->setCurrentIndex(-1);
}

void SearchPage::AddSelected() {
    if (mainCategory->currentIndex() < 0) return;
    const int chosen = subCategory->currentIndex();
    if (chosen < 0 || chosen >= subCategorySections.size()) {
        MessageBox::Show("You have to select a category first!");
        return;
    }
    QList<NewItem> items;
    for (int row = 0; row < resultRows->rowCount(); ++row) {
        if (!resultRows->IsChecked(row)) continue;
        const QString url = searchResultUrls.value(row);
        if (!url.isEmpty()) items.append({searchResultTitles.value(row), url});
    }
    ListModel& model = host_.Model();
    // One save of the file as it is now; as many go in as the list has room for.
    const int left = int(items.size()) - model.AddItems(items, subCategorySections[chosen]);
    model.OpenList();
    if (left > 0)
        throw AppError(QStringLiteral("The list holds %1 items, the most it can; %2 of the selection could not be added.")
                           .arg(ListModel::kMaxEntries)
                           .arg(left));
    MessageBox::Show("The selection has been added!");
}
