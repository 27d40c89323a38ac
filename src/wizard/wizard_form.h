#pragma once

#include <QDialog>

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
class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(ListModel& model, QWidget* parent = nullptr);

    // From the main window's menu: blocks until the wizard closes.
    void ShowModal();
    // From the options window: the other windows stay usable.
    void ShowNonModal();

    // Event handlers.
    void FormShow();
    void TabSheet1Show();
    void TabSheet2Show();
    void ComboBox2Change();
    void ComboBox1Change();
    void RadioButton4Click();
    void RadioButton2Click();
    void Edit2Click();
    void Edit1Click();
    void Button1Click();  // "&Next" / "Finish"
    void Button2Click();  // "&Back"
    void Button3Click();  // "&Cancel"

    QLabel* Image1 = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QWidget* TabSheet3 = nullptr;  // intro
    QWidget* TabSheet1 = nullptr;  // main category
    QWidget* TabSheet2 = nullptr;  // sub-category
    QWidget* TabSheet4 = nullptr;  // item

    QRadioButton* RadioButton4 = nullptr;  // existing main category
    QComboBox* ComboBox2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;  // new main category
    QLineEdit* Edit2 = nullptr;

    QRadioButton* RadioButton1 = nullptr;  // existing sub-category
    QComboBox* ComboBox1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;  // new sub-category
    QLineEdit* Edit1 = nullptr;

    QLineEdit* LabeledEdit1 = nullptr;  // item title
    QLineEdit* LabeledEdit2 = nullptr;  // item address

    QPushButton* Button1 = nullptr;  // Next
    QPushButton* Button2 = nullptr;  // Back
    QPushButton* Button3 = nullptr;  // Cancel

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

    ListModel& model_;
};
