#pragma once

#include "browser/list_page_view.h"

#include <QString>
#include <QWidget>

class OptionsHost;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The list manager page: adds an entry at the level the list browser shows and
// renames (at the item level also re-addresses) the entry selected there. It
// keeps no list data; the browser tells it what it shows and selects.
class ListPage : public QWidget, public ListPageView {
    Q_OBJECT
public:
    ListPage(OptionsHost& host, QWidget* parent = nullptr);

    // Told by the list browser.
    // A level was shown (the model's `currentLevel`): captions and address rows follow it.
    void LevelShown() override;
    // A row of the "Main" or "Titels" level was selected.
    void RowSelected(const QString& name) override;
    // A row of the "Afleveringen" level was selected.
    void ItemSelected(const QString& name, const QString& url) override;
    // A list was opened: the address fields are locked until the item level shows.
    void ListOpened() override;

    void AddEntry();  // "&Add"
    void EditEntry();  // "&Edit"

    QLabel* addLabel = nullptr;
    QLineEdit* newName = nullptr;
    QPushButton* addButton = nullptr;
    QLabel* newAddressLabel = nullptr;
    QLineEdit* newAddress = nullptr;
    QLabel* editLabel = nullptr;
    QLineEdit* editName = nullptr;
    QPushButton* editButton = nullptr;
    QLabel* editAddressLabel = nullptr;
    QLineEdit* editAddress = nullptr;
    QToolButton* wizardLink = nullptr;

private:
    void ShowAddressRows(bool shown);

    OptionsHost& host_;
    QString shownLevel_;
    // Whether `selectedTitle` is a row of the sub-category level on show. Coming
    // back from the items it holds a section number instead, which names no row.
    bool titleRowSelected_ = false;
};
