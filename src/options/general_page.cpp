#include "options/general_page.h"

#include "options/options_host.h"
#include "wizard/page_heading.h"
#include "playback/playback_state.h"

#include <QCheckBox>
#include <QVBoxLayout>

GeneralPage::GeneralPage(OptionsHost& host, QWidget* parent) : QWidget(parent) {
    setObjectName("generalPage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setSpacing(10);
    layout->addWidget(NewPageHeading("General Settings", this));

    PlaybackState& state = host.State();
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
    layout->addStretch(1);
}
