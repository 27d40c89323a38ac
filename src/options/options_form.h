#pragma once

#include <QDialog>

// The options window: settings, list manager, search, link import, online lists
// and about pages. Created hidden at start; closing it only hides it.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
};
