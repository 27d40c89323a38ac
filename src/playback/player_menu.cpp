#include "playback/player_menu.h"

#include "playback/playback_state.h"
#include "playback/player_keys.h"
#include "playback/player_panel.h"

#include <QActionGroup>
#include <QMenu>

namespace {

// Repeat (Off, One, All) and Shuffle; their marks follow the state, however
// it was changed (a key, the desktop's controls).
void AddOrderEntries(QMenu& menu, PlaybackState& state) {
    QMenu* repeat = menu.addMenu("Repeat\t" + KeyOf(PlayerCommand::CycleRepeat).toString(QKeySequence::NativeText));
    repeat->setObjectName("repeatMenu");
    auto* modes = new QActionGroup(repeat);
    const struct {
        const char* caption;
        const char* name;
        RepeatMode mode;
    } entries[] = {
        {"Off", "repeatOffAction", RepeatMode::Off},
        {"One", "repeatOneAction", RepeatMode::One},
        {"All", "repeatAllAction", RepeatMode::All},
    };
    for (const auto& entry : entries) {
        QAction* action = repeat->addAction(entry.caption, &state, [&state, mode = entry.mode] { state.SetRepeat(mode); });
        action->setObjectName(entry.name);
        action->setCheckable(true);
        action->setChecked(state.Repeat() == entry.mode);
        modes->addAction(action);
        QObject::connect(&state, &PlaybackState::repeatChanged, action,
                         [action, mode = entry.mode](RepeatMode now) { action->setChecked(now == mode); });
    }
    QAction* shuffle = menu.addAction("Shuffle", &state, [&state](bool on) { state.SetShuffle(on); });
    shuffle->setObjectName("shuffleMenuAction");
    shuffle->setCheckable(true);
    shuffle->setChecked(state.Shuffle());
    ShowKey(shuffle, KeyOf(PlayerCommand::ToggleShuffle));
    QObject::connect(&state, &PlaybackState::shuffleChanged, shuffle, &QAction::setChecked);
}

}  // namespace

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
    AddOrderEntries(menu, panel.State());
    menu.addSeparator();
    QAction* fullscreenEntry = menu.addAction("Fullscreen", &panel, &PlayerPanel::EnterFullscreen);
    fullscreenEntry->setObjectName("fullscreenMenuAction");
    ShowKey(fullscreenEntry, KeyOf(PlayerCommand::ToggleFullscreen));
}
