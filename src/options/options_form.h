#pragma once

#include <QDialog>
#include <QStringList>

class AboutPage;
class GeneralPage;
class ListPage;
class OptionsHost;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class TForm4;

// The pages of the options window, in the order of the page area.
enum class OptionsPage { GeneralSettings, List, SearchVideos, HtmlParser, OnlinePlaylists, About };

// The options window: general settings, the list manager, video search, HTML
// link import, online playlists and about. Created once at start; closing it only
// hides it, keeping every control's content and the page selected.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    TForm5(OptionsHost& host, TForm4& wizard, QWidget* parent = nullptr);

    // Every way into the window from the main window's menus: selects the page,
    // then shows the window or brings it to the front.
    void ShowPage(OptionsPage page);
    void SelectPage(OptionsPage page);
    OptionsPage CurrentPage() const;
    QWidget* Page(OptionsPage page) const;

    // Event handlers.
    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton9Click();
    void SpeedButton10Click();

    QLabel* Image1 = nullptr;
    QFrame* Bevel1 = nullptr;  // around the picture
    QFrame* Bevel2 = nullptr;  // around the page area
    QFrame* Bevel3 = nullptr;  // around the button column
    QStackedWidget* PageControl1 = nullptr;

    GeneralPage* TabSheet1 = nullptr;
    ListPage* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;  // Search Videos
    QWidget* TabSheet4 = nullptr;  // HTML Parser
    QWidget* TabSheet5 = nullptr;  // Online Playlists
    AboutPage* TabSheet6 = nullptr;

    QComboBox* ComboBox5 = nullptr;  // Search: main category of the destination
    QComboBox* ComboBox7 = nullptr;  // HTML Parser: sub-category of the new items

    // The page buttons, top to bottom.
    QPushButton* SpeedButton1 = nullptr;   // General Settings
    QPushButton* SpeedButton2 = nullptr;   // List Manager (the wizard)
    QPushButton* SpeedButton5 = nullptr;   // Online Playlists
    QPushButton* SpeedButton4 = nullptr;   // Search Videos
    QPushButton* SpeedButton6 = nullptr;   // HTML Parser
    QPushButton* SpeedButton10 = nullptr;  // About Tavrimo
    QPushButton* SpeedButton3 = nullptr;   // Close Options

    // Work lists of the search and online-list pages.
    QStringList searchResultTitles;
    QStringList searchResultUrls;
    QStringList onlineListIds;
    QStringList onlineListDescriptions;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildFrame();
    void BuildPages();
    void BuildButtons();
    QPushButton* PageButton(OptionsPage page) const;

    OptionsHost& host_;
    TForm4& wizard_;
};
