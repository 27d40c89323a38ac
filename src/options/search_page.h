#pragma once

#include "platform/request_slot.h"
#include "sources/video_search.h"

#include <QCoro/QCoroTask>

#include <QStringList>
#include <QWidget>

class OptionsHost;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class CheckableRows;
class QPushButton;

// The Search Videos page: searches a video service for a text, lists the titles
// found with a check box each, previews one in the main window's player on a
// double click, and adds the checked ones as items of a chosen sub-category.
class SearchPage : public QWidget {
    Q_OBJECT
public:
    // yt-dlp gets this long to answer a search.
    static constexpr int kYtDlpTimeoutMs = 30000;

    explicit SearchPage(OptionsHost& host, QWidget* parent = nullptr);
    ~SearchPage() override;

    QCoro::Task<> Search();  // "Search"; SearchDone tells the end
    // A double click on a result: hides the options window and plays the result.
    void PreviewResult();
    // The main-category box changed: its sub-categories fill the sub box.
    void ChooseMainCategory(int category);
    void AddSelected();  // "Add Selected"

    // Offers the yt-dlp entry exactly when a yt-dlp program is on PATH.
    void FindYtDlp();
    // A yt-dlp search is under way (and not called off).
    bool YtDlpRunning() const { return searchRequest_.Busy() && ytDlpSearch_; }

    QLabel* searchLabel = nullptr;
    QLineEdit* searchText = nullptr;
    QComboBox* searchService = nullptr;  // item data: SearchService
    QPushButton* searchButton = nullptr;
    QListView* searchResults = nullptr;  // one checkable row per title
    CheckableRows* resultRows = nullptr;  // what searchResults shows
    QLabel* destinationLabel = nullptr;
    QLabel* mainCategoryLabel = nullptr;
    QComboBox* mainCategory = nullptr;
    QLabel* subCategoryLabel = nullptr;
    QComboBox* subCategory = nullptr;
    QPushButton* addSelectedButton = nullptr;

    // The results of the last search, paired by position: row i shows title i,
    // address i belongs to it (when there is one).
    QStringList searchResultTitles;
    QStringList searchResultUrls;
    // The section number of each entry of the sub box.
    QList<int> subCategorySections;

signals:
    // A search ended, with or without results (yt-dlp answers later).
    void SearchDone();

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowResults(const SearchResults& results);
    void ClearResults();

    OptionsHost& host_;
    QString ytDlpProgram_;
    RequestSlot searchRequest_;
    // The search in searchRequest_ runs yt-dlp: closing the window ends it.
    bool ytDlpSearch_ = false;
};
