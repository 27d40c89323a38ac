#pragma once

#include <QMetaObject>
#include <memory>
#include <vector>

class AddUrlWizard;
class WebPlaylistDialog;
class MainWindow;
class OptionsWindow;

// The options window and the add-URL wizard, made together the first time the
// user asks for either: a player that is only used to play never builds them.
class SideWindows {
public:
    // Routes the main window's requests for either window through here.
    explicit SideWindows(MainWindow& mainWindow);
    ~SideWindows();
    SideWindows(const SideWindows&) = delete;
    SideWindows& operator=(const SideWindows&) = delete;

    bool Made() const { return options_ != nullptr; }
    OptionsWindow& Options();
    AddUrlWizard& Wizard();
    WebPlaylistDialog& WebPlaylist();

private:
    void Make();

    MainWindow& mainWindow_;
    std::vector<QMetaObject::Connection> connections_;
    std::unique_ptr<AddUrlWizard> wizard_;
    std::unique_ptr<OptionsWindow> options_;
    std::unique_ptr<WebPlaylistDialog> webPlaylist_;
};
