/*
 * Lays out a fixed page in its constructor: a heading, then lines of text from top to bottom, with
 * nothing to update later.
 */
#include "options/about_page.h"

#include "wizard/page_heading.h"

#include <QLabel>
#include <QVBoxLayout>

AboutPage::AboutPage(QWidget* parent) : QWidget(parent) {
    setObjectName("aboutPage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setSpacing(10);
    layout->addWidget(NewPageHeading("About Tavrimo", this));

    // Adds one wrapped line below those already there, so the order of the calls is the order on
    // the page. The text can be selected with the mouse, which lets a reader copy the contact
    // address.
    const auto addLine = [&](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
    };
    addLine("note1",
            "This player was made because I searched for a player where I can watch my video's fullscreen, without "
            "interuption. I'm not a programming hero, so there are many little anoying bugs, or stupidities :)");
    addLine("note2", "You can email me about them. If I have time I will try to fix them.");
    layout->addSpacing(6);
    addLine("contact", "Contact: tvrplayer@tvrplayer.example");
    addLine("skinCredit", "The built-in skins \"Default\" and \"Metal\" were drawn for TVRPlayer by its makers.");
    addLine("thanks", "Thanks to everyone who tried the player, sent in bug reports and shared their lists.");
    // Takes the spare height, so the lines stay together at the top.
    layout->addStretch(1);
}
