#include "app/side_windows.h"

#include "app/main_window.h"
#include "options/list_page.h"
#include "options/options_window.h"
#include "wizard/add_url_wizard.h"

SideWindows::SideWindows(MainWindow& mainWindow) : mainWindow_(mainWindow) {
    connections_ = {
        QObject::connect(&mainWindow, &MainWindow::optionsPageRequested, [this](int page) {
            Options().ShowPage(OptionsPage(page));
        }),
        QObject::connect(&mainWindow, &MainWindow::wizardRequested, [this] { Wizard().ShowModal(); }),
    };
}

// The windows go before the main window they point into.
SideWindows::~SideWindows() {
    mainWindow_.FollowListPage(nullptr);
    for (const QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
}

OptionsWindow& SideWindows::Options() {
    Make();
    return *options_;
}

AddUrlWizard& SideWindows::Wizard() {
    Make();
    return *wizard_;
}

void SideWindows::Make() {
    if (options_) return;
    wizard_ = std::make_unique<AddUrlWizard>(mainWindow_.Model());
    options_ = std::make_unique<OptionsWindow>(mainWindow_, *wizard_);
    mainWindow_.FollowListPage(options_->listPage);
}
