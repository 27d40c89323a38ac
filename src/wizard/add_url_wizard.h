#pragma once

#include "platform/request_slot.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <functional>

class ListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The add-URL wizard: four pages (intro, main category, sub-category, item) that
// add one item to the open list, with a new category or sub-category if wanted.
// It writes single keys straight into the list file and then reopens the list.
// Created once; finishing, cancelling or closing only hides it.
class AddUrlWizard : public QDialog {
    Q_OBJECT
public:
    explicit AddUrlWizard(ListModel& model, QWidget* parent = nullptr);

    // From the main window's menu: blocks until the wizard closes.
    void ShowModal();
    // From the options window: the other windows stay usable.
    void ShowNonModal();

    // Event handlers.
    void Restart();
    void FillMainCategories();
    void FillSubCategories();
    void MainCategoryChosen();
    void SubCategoryChosen();
    void ExistingMainChosen();
    void NewCategoryChosen();
    void NewMainNameClicked();
    void NewSubNameClicked();
    void Next();  // "&Next" / "Finish"
    void Back();  // "&Back"
    void Cancel();  // "&Cancel"
    // "&Browse...": a file dialog for the item's address; a chosen file fills it,
    // and the title too while that is empty.
    void BrowseForFile();
    void FileChosen(const QString& path);
    // Leaving the address field: an empty name field gets the page's title,
    // looked up without holding the wizard up (the user may type on).
    QCoro::Task<> NameFromPage();

    // How long Finish waits for a page's title still being looked up.
    static constexpr int kTitleWaitMs = 3000;

    // Finds a name for an address (set by the window; none: no lookup).
    std::function<QCoro::Task<QString>(QString address, CancelToken token)> lookUpTitle;

    QLabel* sidePicture = nullptr;
    QStackedWidget* pages = nullptr;
    QWidget* introPage = nullptr;  // intro
    QWidget* mainPage = nullptr;  // main category
    QWidget* subCategoryPage = nullptr;  // sub-category
    QWidget* itemPage = nullptr;  // item

    QRadioButton* existingMainOption = nullptr;  // existing main category
    QComboBox* mainCategoryBox = nullptr;
    QRadioButton* newMainOption = nullptr;  // new main category
    QLineEdit* newMainName = nullptr;

    QRadioButton* existingSubOption = nullptr;  // existing sub-category
    QComboBox* subCategoryBox = nullptr;
    QRadioButton* newSubOption = nullptr;  // new sub-category
    QLineEdit* newSubName = nullptr;

    QLineEdit* itemTitle = nullptr;  // item title
    QLineEdit* itemAddress = nullptr;  // item address
    QPushButton* browseButton = nullptr;
    QPushButton* followButton = nullptr;  // "Follow..."

    QPushButton* nextButton = nullptr;  // Next
    QPushButton* backButton = nullptr;  // Back
    QPushButton* cancelButton = nullptr;  // Cancel

signals:
    // "Import web playlist...": many items at once, from a page or feed; the
    // address typed so far goes along.
    void webPlaylistRequested(const QString& address);
    // "Follow...": the list follows the typed address (a feed, or a playlist
    // or channel page) under "Following"; empty when nothing was typed.
    void followRequested(const QString& address);
    // A title lookup ended (with a title or without).
    void titleLookupEnded();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildIntroPage();
    void BuildMainPage();
    void BuildTitlePage();
    void BuildItemPage();
    void ShowPage(QWidget* page);
    void SelectOption(QRadioButton* option);
    // The finish steps; false (with a message) when the choices cannot make an item.
    bool Finish();
    // Finish once a title lookup under way has answered, at most kTitleWaitMs;
    // then the item is named by its address.
    QCoro::Task<> FinishWhenNamed();
    void NameByAddressIfUnnamed();
    // The import and Follow... take over: the wizard hides, its title lookup called off.
    void MakeWay();

    ListModel& model_;
    RequestSlot titleRequest_;
    QString titleAskedFor_;
};
