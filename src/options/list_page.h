#pragma once

#include "browser/list_page_view.h"
#include "playlist/list_model.h"

#include <QString>
#include <QWidget>
#include <optional>

class OptionsHost;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The list manager page: adds an entry at the level the list browser shows and
// renames (at the item level also re-addresses) the entry selected there. It
// keeps no list data: the model tells it the level shown, the browser the row
// selected.
class ListPage : public QWidget, public ListPageView {
    Q_OBJECT
public:
    ListPage(OptionsHost& host, QWidget* parent = nullptr);

    // A level was shown (the model's `currentLevel`): captions and address rows follow it.
    void LevelShown();
    // A list was opened: the address fields are locked until the item level shows.
    void ListOpened();
    // Told by the list browser.
    // A row of the category or sub-category level was selected.
    void RowSelected(const QString& name) override;
    // A row of the item level was selected.
    void ItemSelected(const QString& name, const QString& url) override;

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
    std::optional<ListLevel> shownLevel_;
    // Whether `selectedTitle` is a row of the sub-category level on show. Coming
    // back from the items it holds a section number instead, which names no row.
    bool titleRowSelected_ = false;
};
