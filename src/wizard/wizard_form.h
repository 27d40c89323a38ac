#pragma once

#include <QDialog>

// The add-URL wizard: four pages that add one item to the list.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
};
