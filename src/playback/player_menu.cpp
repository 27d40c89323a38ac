#include "playback/player_menu.h"

#include "playback/player_keys.h"
#include "playback/player_panel.h"

#include <QMenu>

void AddPlayerEntries(QMenu& menu, PlayerPanel& panel) {
    QAction* play = menu.addAction("Play", &panel, &PlayerPanel::PlayCommand);
    play->setObjectName("playMenuAction");
    ShowKey(play, KeyOf(PlayerCommand::PlayPause));
    menu.addAction("Stop", &panel, &PlayerPanel::StopCommand)->setObjectName("stopMenuAction");
    const struct {
        const char* caption;
        const char* name;
        PlayerCommand command;
    } entries[] = {
        {"Next", "nextMenuAction", PlayerCommand::Next},
        {"Previous", "previousMenuAction", PlayerCommand::Previous},
        {"Forward 5 s", "forwardMenuAction", PlayerCommand::SeekForward5},
        {"Back 5 s", "backMenuAction", PlayerCommand::SeekBack5},
        {"Volume Up", "volumeUpMenuAction", PlayerCommand::VolumeUp},
        {"Volume Down", "volumeDownMenuAction", PlayerCommand::VolumeDown},
        {"Mute", "muteMenuAction", PlayerCommand::Mute},
    };
    for (const auto& entry : entries) {
        QAction* action =
            menu.addAction(entry.caption, &panel, [&panel, command = entry.command] { panel.RunCommand(command); });
        action->setObjectName(entry.name);
        ShowKey(action, KeyOf(entry.command));
    }
    menu.addSeparator();
    QAction* fullscreenEntry = menu.addAction("Fullscreen", &panel, &PlayerPanel::EnterFullscreen);
    fullscreenEntry->setObjectName("fullscreenMenuAction");
    ShowKey(fullscreenEntry, KeyOf(PlayerCommand::ToggleFullscreen));
}
