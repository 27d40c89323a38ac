#pragma once

#include "platform/request_slot.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>
#include <functional>

class OptionsHost;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

// The Online Playlists page: each time it shows, it fetches the index of the
// lists other users have put on the list service. A click on a row shows the
// list's description; a double click downloads the list into the data folder and
// opens it in the main window. Two buttons open the service's pages in the web
// browser.
class OnlinePage : public QWidget {
    Q_OBJECT
public:
    // Larger answers are refused.
    static constexpr qint64 kMaxIndexBytes = 8 * 1024 * 1024;
    static constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

    explicit OnlinePage(OptionsHost& host, QWidget* parent = nullptr);

    // Empties the rows and fetches the index again; IndexLoaded tells the end.
    QCoro::Task<> LoadIndex();
    void ShowDescription();         // a click on a row
    QCoro::Task<> DownloadList();   // a double click on a row
    bool Downloading() const { return downloadRequest_.Busy(); }
    void OpenLoginPage();    // "Login"
    void OpenAccountPage();  // "Create account"

    QLabel* hintLabel = nullptr;
    QListWidget* onlineLists = nullptr;  // one row per list: its file name
    QFrame* descriptionFrame = nullptr;
    QLabel* descriptionLabel = nullptr;
    QLabel* uploadLabel = nullptr;
    QPushButton* loginButton = nullptr;
    QPushButton* createAccountButton = nullptr;

    // Paired by position with the rows.
    QStringList onlineListIds;
    QStringList onlineListDescriptions;

    // Opens an address in the user's web browser; tests listen in here.
    std::function<void(const QString& address)> openWebPage;

signals:
    // The index was fetched (or failed) after the page showed.
    void IndexLoaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ClearRows();

    OptionsHost& host_;
    RequestSlot indexRequest_;
    RequestSlot downloadRequest_;
};
