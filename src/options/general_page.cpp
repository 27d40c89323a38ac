#include "options/general_page.h"

#include "options/options_host.h"
#include "wizard/page_heading.h"

#include <QCheckBox>
#include <QVBoxLayout>

GeneralPage::GeneralPage(OptionsHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName("generalPage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setSpacing(10);
    layout->addWidget(NewPageHeading("General Settings", this));

    const auto addBox = [&](QCheckBox*& box, const char* name, const char* label, void (GeneralPage::*click)()) {
        box = new QCheckBox(label, this);
        box->setObjectName(name);
        connect(box, &QCheckBox::clicked, this, click);
        layout->addWidget(box);
    };
    addBox(infoDisplay, "infoDisplay", "Show video Information display in player.", &GeneralPage::ApplyInfoDisplay);
    addBox(playNextFile, "playNextFile", "Skip to next at the end of a file.", &GeneralPage::ApplyPlayNextFile);
    addBox(showLogo, "showLogo", "Show Tavrimo logo at the beginning of a video", &GeneralPage::ApplyShowLogo);
    layout->addStretch(1);
}

void GeneralPage::TakeSettings() {
    infoDisplay->setChecked(host_.InfoDisplayBox()->isChecked());
    playNextFile->setChecked(host_.PlayNextFileBox()->isChecked());
    showLogo->setChecked(host_.ShowLogoBox()->isChecked());
}

void GeneralPage::ApplyInfoDisplay() { host_.InfoDisplayBox()->setChecked(infoDisplay->isChecked()); }
void GeneralPage::ApplyPlayNextFile() { host_.PlayNextFileBox()->setChecked(playNextFile->isChecked()); }
void GeneralPage::ApplyShowLogo() { host_.ShowLogoBox()->setChecked(showLogo->isChecked()); }
