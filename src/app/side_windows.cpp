/*
 * Makes the options window, the add-URL wizard and the web playlist dialog when they are first
 * asked for. Menu signals reach the accessors, which build what is missing and return it. The
 * options window and the wizard come as a pair from Make, since the first holds on to the second;
 * the dialog is made by itself.
 */
#include "app/side_windows.h"

#include "sources/page_title.h"

#include "app/main_window.h"
#include "browser/following_controls.h"
#include "options/list_page.h"
#include "options/options_window.h"
#include "wizard/add_url_wizard.h"
#include "wizard/web_playlist_dialog.h"

SideWindows::SideWindows(MainWindow& mainWindow) : mainWindow_(mainWindow) {
    connections_ = {
        QObject::connect(&mainWindow.Menus(), &WindowMenus::optionsPageRequested,
                         [this](OptionsPage page) { Options().ShowPage(page); }),
        QObject::connect(&mainWindow.Menus(), &WindowMenus::wizardRequested, [this] { Wizard().ShowModal(); }),
        QObject::connect(&mainWindow.Menus(), &WindowMenus::webPlaylistRequested, [this] { WebPlaylist().Open(); }),
    };
}

// The windows go before the main window they point into.
SideWindows::~SideWindows() {
    // Make handed the main window a page of the options window, so that is withdrawn before the
    // members are destroyed.
    mainWindow_.FollowListPage(nullptr);
    // These lambdas capture this and have no receiver object, so Qt would not end the connections
    // when this object goes.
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

WebPlaylistDialog& SideWindows::WebPlaylist() {
    if (!webPlaylist_) webPlaylist_ = std::make_unique<WebPlaylistDialog>(mainWindow_.Model());
    return *webPlaylist_;
}

void SideWindows::Make() {
    // options_ is set after wizard_, so finding it means that both exist.
    if (options_) return;
    wizard_ = std::make_unique<AddUrlWizard>(mainWindow_.Model());
    wizard_->lookUpTitle = [this](QString address, CancelToken token) {
        return LookUpPageTitle(mainWindow_.Http(), mainWindow_.Services(), std::move(address), std::move(token));
    };
    QObject::connect(wizard_.get(), &AddUrlWizard::webPlaylistRequested,
                     [this](const QString& address) { WebPlaylist().Open(address); });
    QObject::connect(wizard_.get(), &AddUrlWizard::followRequested, mainWindow_.following, &FollowingControls::Follow);
    // The options window refers to the wizard; being declared after it, it is destroyed first.
    options_ = std::make_unique<OptionsWindow>(mainWindow_, *wizard_);
    mainWindow_.FollowListPage(options_->listPage);
}
