#pragma once

#include <QWidget>

// About: the author's note, how to reach us, who drew the skins, and thanks.
class AboutPage : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);
};
