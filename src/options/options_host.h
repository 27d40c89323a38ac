#pragma once

#include <QString>

class ListModel;
class ListView;
class QCheckBox;

// What the options window uses of the main window: the list model and the view
// that shows it, the three playback settings (kept there as hidden check boxes)
// and the program folder.
class OptionsHost {
public:
    virtual ~OptionsHost() = default;

    virtual ListModel& Model() = 0;
    // Shows the model's current level again after single keys were written.
    virtual ListView& Browser() = 0;

    virtual QCheckBox* InfoDisplayBox() = 0;
    virtual QCheckBox* PlayNextFileBox() = 0;
    virtual QCheckBox* ShowLogoBox() = 0;

    // Ends with a path separator.
    virtual QString ProgramDir() const = 0;
};
