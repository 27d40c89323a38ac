/*
 * Builds three check boxes and a quality box, fills them from the playback state and connects each
 * in both directions. What the user does goes out through clicked and activated; changes of the
 * state come back through setChecked and setCurrentIndex. Those two calls do not raise clicked or
 * activated, so an update from the state is not sent back to it.
 */
#include "options/general_page.h"

#include "options/options_host.h"
#include "wizard/page_heading.h"
#include "playback/playback_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

GeneralPage::GeneralPage(OptionsHost& host, QWidget* parent) : QWidget(parent) {
    setObjectName("generalPage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setSpacing(10);
    layout->addWidget(NewPageHeading("General Settings", this));

    PlaybackState& state = host.State();
    // Makes one check box and stores it in the page's field through the reference `box`. The three
    // member pointers name the setting's getter, setter and change signal, and must belong to the
    // same setting, or the box would show one and change another.
    const auto addBox = [&](QCheckBox*& box, const char* name, const char* label, bool (PlaybackState::*get)() const,
                            void (PlaybackState::*set)(bool), void (PlaybackState::*changed)(bool)) {
        box = new QCheckBox(label, this);
        box->setObjectName(name);
        box->setChecked((state.*get)());
        connect(box, &QCheckBox::clicked, &state, set);
        connect(&state, changed, box, &QCheckBox::setChecked);
        layout->addWidget(box);
    };
    addBox(infoDisplay, "infoDisplay", "Show video Information display in player.", &PlaybackState::InfoDisplay,
           &PlaybackState::SetInfoDisplay, &PlaybackState::infoDisplayChanged);
    addBox(playNextFile, "playNextFile", "Skip to next at the end of a file.", &PlaybackState::PlayNextFile,
           &PlaybackState::SetPlayNextFile, &PlaybackState::playNextFileChanged);
    addBox(showLogo, "showLogo", "Show Tavrimo logo at the beginning of a video", &PlaybackState::ShowLogo,
           &PlaybackState::SetShowLogo, &PlaybackState::showLogoChanged);
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(new QLabel("Quality of web videos:", this));
    quality = new QComboBox(this);
    quality->setObjectName("quality");
    for (const char* choice : {"best", "1080", "720", "480"}) quality->addItem(choice, QString(choice));
    // Looks the value up by item data: "720" gives index 2. A value outside the four choices gives
    // -1, which leaves the box with nothing selected.
    quality->setCurrentIndex(quality->findData(state.Quality()));
    connect(quality, &QComboBox::activated, &state,
            [this, &state](int index) { state.SetQuality(quality->itemData(index).toString()); });
    connect(&state, &PlaybackState::qualityChanged, quality,
            [this](const QString& now) { quality->setCurrentIndex(quality->findData(now)); });
    qualityRow->addWidget(quality);
    qualityRow->addStretch(1);
    layout->addLayout(qualityRow);
    layout->addStretch(1);
}
