#pragma once

#include <QWidget>

class OptionsHost;
class QCheckBox;

// General Settings: a view of the main window's three playback settings. A click
// copies the new state there at once; the settings file is written at exit.
class GeneralPage : public QWidget {
    Q_OBJECT
public:
    GeneralPage(OptionsHost& host, QWidget* parent = nullptr);

    // Sets the boxes from the main window's boxes of the same names.
    void TakeSettings();

    void ApplyInfoDisplay();
    void ApplyPlayNextFile();
    void ApplyShowLogo();

    QCheckBox* infoDisplay = nullptr;
    QCheckBox* playNextFile = nullptr;
    QCheckBox* showLogo = nullptr;

private:
    OptionsHost& host_;
};
