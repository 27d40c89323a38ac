#pragma once

#include "browser/window_menus.h"

#include <QDialog>
#include <QStringList>

class AboutPage;
class GeneralPage;
class HtmlParserPage;
class ListPage;
class OnlinePage;
class OptionsHost;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class SearchPage;
class AddUrlWizard;

// The pages of the options window, in the order of the page area.
// The options window: general settings, the list manager, video search, HTML
// link import, online playlists and about. Created once at start; closing it only
// hides it, keeping every control's content and the page selected.
class OptionsWindow : public QDialog {
    Q_OBJECT
public:
    OptionsWindow(OptionsHost& host, AddUrlWizard& wizard, QWidget* parent = nullptr);

    // Every way into the window from the main window's menus: selects the page,
    // then shows the window or brings it to the front.
    void ShowPage(OptionsPage page);
    void SelectPage(OptionsPage page);
    OptionsPage CurrentPage() const;
    QWidget* Page(OptionsPage page) const;

    // Event handlers.
    void RefreshFromList();
    void ShowGeneralPage();
    void OpenListWizard();
    void CloseOptions();
    void ShowSearchPage();
    void ShowOnlinePage();
    void ShowHtmlParserPage();
    void ShowAboutPage();

    QLabel* sidePicture = nullptr;
    QFrame* pictureFrame = nullptr;  // around the picture
    QFrame* pageFrame = nullptr;  // around the page area
    QFrame* buttonFrame = nullptr;  // around the button column
    QStackedWidget* pages = nullptr;

    GeneralPage* generalPage = nullptr;
    ListPage* listPage = nullptr;
    SearchPage* searchPage = nullptr;
    HtmlParserPage* htmlParserPage = nullptr;
    OnlinePage* onlinePage = nullptr;
    AboutPage* aboutPage = nullptr;

    QComboBox* searchMainCategory = nullptr;  // Search: main category of the destination
    QComboBox* importSubCategory = nullptr;  // HTML Parser: sub-category of the new items (the page's box)

    // The page buttons, top to bottom.
    QPushButton* generalPageButton = nullptr;   // General Settings
    QPushButton* listManagerButton = nullptr;   // List Manager (the wizard)
    QPushButton* onlinePageButton = nullptr;   // Online Playlists
    QPushButton* searchPageButton = nullptr;   // Search Videos
    QPushButton* htmlParserPageButton = nullptr;   // HTML Parser
    QPushButton* aboutPageButton = nullptr;  // About Tavrimo
    QPushButton* closeButton = nullptr;   // Close Options

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildFrame();
    void BuildPages();
    void BuildButtons();
    QPushButton* PageButton(OptionsPage page) const;

    OptionsHost& host_;
    AddUrlWizard& wizard_;
};
