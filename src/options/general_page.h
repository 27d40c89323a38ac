#pragma once

#include <QWidget>

class OptionsHost;
class QCheckBox;
class QComboBox;

// General Settings: the three playback settings, bound to the player's state
// both ways. A click changes the setting at once; the settings file is written
// at exit.
class GeneralPage : public QWidget {
    Q_OBJECT
public:
    GeneralPage(OptionsHost& host, QWidget* parent = nullptr);

    QCheckBox* infoDisplay = nullptr;
    QCheckBox* playNextFile = nullptr;
    QCheckBox* showLogo = nullptr;
    // The tallest picture a page's video is chosen at.
    QComboBox* quality = nullptr;
};
