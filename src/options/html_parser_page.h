#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class OptionsHost;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// HTML Parser: pasted page source in, one item per link line out, all into the
// sub-category chosen, in one save of the open list.
class HtmlParserPage : public QWidget {
    Q_OBJECT
public:
    HtmlParserPage(OptionsHost& host, QWidget* parent = nullptr);

    // "Parse It!". A failed write raises (the list file stays as it was).
    void ParseLinks();

    QLabel* helpText = nullptr;
    QLineEdit* hrefStart = nullptr;
    QLineEdit* hrefEnd = nullptr;
    QPlainTextEdit* htmlText = nullptr;
    QComboBox* subCategory = nullptr;  // filled by the options window, in section order
    QPushButton* parseButton = nullptr;

    // How the page tells the user something; a message box unless a test listens.
    std::function<void(const QString&)> showMessage;

private:
    // The section number of the sub-category chosen, or -1 while the box shows
    // its prompt or the empty entry that ends the level.
    int ChosenSection() const;

    OptionsHost& host_;
};
