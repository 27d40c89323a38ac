/*
 * Fills a menu with the player's entries. AddPlayerEntries calls the helpers in the order the
 * entries appear, so moving a call moves its part of the menu. An entry acts in one of two ways:
 * through RunCommand, the same commands the keys stand for, or by calling the panel, its watching
 * controls or the playback state directly. Check marks are set once when the entry is made and
 * then kept right by change signals, or worked out again as a submenu opens. The receiving object
 * is the context of the connections, so an entry that outlives it no longer calls into it.
 */
#include "playback/player_menu.h"

#include "playback/playback_state.h"
#include "playback/player_keys.h"
#include "playback/player_panel.h"
#include "playback/subtitle_choice.h"
#include "playback/watching_controls.h"

#include <QActionGroup>
#include <QMenu>

namespace {

// Repeat (Off, One, All) and Shuffle; their marks follow the state, however
// it was changed (a key, the desktop's controls).
void AddOrderEntries(QMenu& menu, PlaybackState& state) {
    // Qt shows the text after the tab in the column for shortcuts. The key belongs to CycleRepeat,
    // while the entries below pick a mode outright.
    QMenu* repeat = menu.addMenu("Repeat\t" + KeyOf(PlayerCommand::CycleRepeat).toString(QKeySequence::NativeText));
    repeat->setObjectName("repeatMenu");
    // An action group is exclusive by default, so checking one mode clears the one before it.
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
        // The mode is copied into the lambda because the table and the loop variable are gone by
        // the time the entry is chosen.
        QAction* action = repeat->addAction(entry.caption, &state, [&state, mode = entry.mode] { state.SetRepeat(mode); });
        action->setObjectName(entry.name);
        action->setCheckable(true);
        // The signal below reports changes alone, so the mark for the present mode has to be set
        // here.
        action->setChecked(state.Repeat() == entry.mode);
        modes->addAction(action);
        // setChecked does not emit triggered, so following the state cannot call SetRepeat again.
        // With the action as context, the connection ends when the menu is destroyed.
        QObject::connect(&state, &PlaybackState::repeatChanged, action,
                         [action, mode = entry.mode](RepeatMode now) { action->setChecked(now == mode); });
    }
    // The lambda receives the new check state from triggered, so a click passes on what the mark
    // has just become.
    QAction* shuffle = menu.addAction("Shuffle", &state, [&state](bool on) { state.SetShuffle(on); });
    shuffle->setObjectName("shuffleMenuAction");
    shuffle->setCheckable(true);
    shuffle->setChecked(state.Shuffle());
    ShowKey(shuffle, KeyOf(PlayerCommand::ToggleShuffle));
    QObject::connect(&state, &PlaybackState::shuffleChanged, shuffle, &QAction::setChecked);
}

// Adds an entry that runs a command in the panel and shows that command's key. The action is
// returned so that a caller can make it checkable, as "Always on top" does.
QAction* AddCommand(QMenu& menu, PlayerPanel& panel, const char* caption, const char* name, PlayerCommand command) {
    QAction* action = menu.addAction(caption, &panel, [&panel, command] { panel.RunCommand(command); });
    action->setObjectName(name);
    ShowKey(action, KeyOf(command));
    return action;
}

// The speeds offered by name; the keys reach the others.
void AddSpeedMenu(QMenu& menu, PlayerPanel& panel) {
    QMenu* speeds = menu.addMenu("Speed");
    speeds->setObjectName("speedMenu");
    auto* group = new QActionGroup(speeds);
    // No mark at all must be possible: a speed of 0.9 matches none of the six entries. Clicking
    // the marked entry clears its mark but still sets its speed, and the next opening marks it
    // again.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const double speed : {0.5, 0.75, 1.0, 1.25, 1.5, 2.0}) {
        QAction* entry = speeds->addAction(QStringLiteral("%1x").arg(speed), &panel,
                                           [&panel, speed] { panel.watching->SetSpeed(speed); });
        // Gives names such as speed75Action and speed125Action. The six speeds are exact in
        // binary, so the cast to int cuts nothing off; a speed like 1.1 would need rounding.
        entry->setObjectName(QStringLiteral("speed%1Action").arg(int(speed * 100)));
        entry->setCheckable(true);
        entry->setData(speed);
        group->addAction(entry);
    }
    // The mark follows the speed however it was set (keys, the desktop).
    QObject::connect(speeds, &QMenu::aboutToShow, speeds, [&panel, group] {
        // The speed is compared with a tiny relative tolerance, which absorbs rounding errors but
        // not real differences: 0.99 does not mark 1x.
        for (QAction* entry : group->actions()) entry->setChecked(qFuzzyCompare(entry->data().toDouble(), panel.watching->Speed()));
    });
    speeds->addSeparator();
    // These entries stay outside the group, since they change the speed by a step or a command and
    // carry no mark.
    AddCommand(*speeds, panel, "Slower", "slowerMenuAction", PlayerCommand::SpeedSlower);
    AddCommand(*speeds, panel, "Faster", "fasterMenuAction", PlayerCommand::SpeedFaster);
    AddCommand(*speeds, panel, "Half speed", "halfSpeedMenuAction", PlayerCommand::SpeedHalf);
    AddCommand(*speeds, panel, "Double speed", "doubleSpeedMenuAction", PlayerCommand::SpeedDouble);
    AddCommand(*speeds, panel, "Normal speed", "normalSpeedMenuAction", PlayerCommand::SpeedReset);
}

// The tracks of a kind as the engine has them now, filled in as the menu opens.
void AddTrackMenu(QMenu& menu, PlayerPanel& panel, StreamTrack::Kind kind) {
    const bool subtitles = kind == StreamTrack::Kind::Subtitle;
    QMenu* tracks = menu.addMenu(subtitles ? "Subtitles" : "Audio");
    tracks->setObjectName(subtitles ? "subtitlesMenu" : "audioMenu");
    QObject::connect(tracks, &QMenu::aboutToShow, tracks, [&panel, tracks, kind, subtitles] {
        // The old entries are deleted before new ones are made, otherwise every opening would add
        // the tracks again.
        tracks->clear();
        auto* group = new QActionGroup(tracks);
        auto add = [&](const QString& caption, int id, bool selected) {
            // Kind and id are captured by value, because this lambda runs after the filling one
            // has returned.
            QAction* entry = tracks->addAction(caption, &panel, [&panel, kind, id] { panel.watching->SelectTrack(kind, id); });
            entry->setObjectName(QStringLiteral("%1Track%2Action").arg(subtitles ? "subtitle" : "audio").arg(id));
            entry->setCheckable(true);
            entry->setChecked(selected);
            group->addAction(entry);
        };
        const QList<StreamTrack> offered = panel.watching->Tracks(kind);
        // "Off" is checked when no offered track is selected. It uses id 0, so choosing it calls
        // SelectTrack with 0.
        bool any = false;
        for (const StreamTrack& track : offered) any = any || track.selected;
        if (subtitles) add("Off", 0, !any);
        for (const StreamTrack& track : offered) add(TrackName(track), track.id, track.selected);
        tracks->addSeparator();
        if (subtitles) {
            AddCommand(*tracks, panel, "Next subtitle", "nextSubtitleMenuAction", PlayerCommand::CycleSubtitles);
            AddCommand(*tracks, panel, "Show or hide subtitles", "toggleSubtitlesMenuAction",
                       PlayerCommand::ToggleSubtitles);
            tracks->addAction("Open subtitles...", panel.watching.get(), &WatchingControls::ShowOpenSubtitlesDialog)
                ->setObjectName("openSubtitlesMenuAction");
        } else {
            AddCommand(*tracks, panel, "Next audio track", "nextAudioMenuAction", PlayerCommand::CycleAudio);
        }
    });
    // Filled once now, so that the entries are there before the first look.
    emit tracks->aboutToShow();
}

void AddQualityMenu(QMenu& menu, PlayerPanel& panel) {
    QMenu* qualities = menu.addMenu("Quality");
    qualities->setObjectName("qualityMenu");
    auto* group = new QActionGroup(qualities);
    for (const QString& quality : WatchingControls::Qualities()) {
        // A quality of "720" is shown as "720p"; "best" is the one value with a caption of its
        // own.
        const QString caption = quality == QLatin1String("best") ? QStringLiteral("Best") : quality + "p";
        QAction* entry = qualities->addAction(caption, &panel, [&panel, quality] { panel.watching->SetQuality(quality); });
        entry->setObjectName(QStringLiteral("quality%1Action").arg(quality));
        entry->setCheckable(true);
        entry->setChecked(panel.watching->Quality() == quality);
        group->addAction(entry);
    }
    // The mark is found by object name: "720" looks for quality720Action. The pattern must stay
    // the same as where the names are set above. A quality that is not listed leaves every entry
    // unmarked.
    QObject::connect(panel.watching.get(), &WatchingControls::qualityChanged, qualities, [group](const QString& now) {
        for (QAction* entry : group->actions()) entry->setChecked(entry->objectName() == "quality" + now + "Action");
    });
}

}  // namespace

void AddPlayerEntries(QMenu& menu, PlayerPanel& panel) {
    // Play and Stop call the panel's own methods instead of RunCommand. Stop is given no key to
    // show.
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
        {"Next chapter", "nextChapterMenuAction", PlayerCommand::NextChapter},
        {"Previous chapter", "previousChapterMenuAction", PlayerCommand::PreviousChapter},
        {"Volume Up", "volumeUpMenuAction", PlayerCommand::VolumeUp},
        {"Volume Down", "volumeDownMenuAction", PlayerCommand::VolumeDown},
        {"Mute", "muteMenuAction", PlayerCommand::Mute},
    };
    for (const auto& entry : entries) AddCommand(menu, panel, entry.caption, entry.name, entry.command);
    menu.addSeparator();
    AddSpeedMenu(menu, panel);
    AddTrackMenu(menu, panel, StreamTrack::Kind::Subtitle);
    AddTrackMenu(menu, panel, StreamTrack::Kind::Audio);
    AddQualityMenu(menu, panel);
    AddCommand(menu, panel, "Save frame", "saveFrameMenuAction", PlayerCommand::SaveFrame);
    QAction* onTop = AddCommand(menu, panel, "Always on top", "alwaysOnTopMenuAction", PlayerCommand::AlwaysOnTop);
    onTop->setCheckable(true);
    onTop->setChecked(panel.watching->AlwaysOnTop());
    // A click flips the mark by itself; this connection also moves it when the setting is changed
    // elsewhere, by the key for instance.
    QObject::connect(panel.watching.get(), &WatchingControls::alwaysOnTopChanged, onTop, &QAction::setChecked);
    menu.addSeparator();
    AddOrderEntries(menu, panel.State());
    menu.addSeparator();
    QAction* fullscreenEntry = menu.addAction("Fullscreen", &panel, &PlayerPanel::EnterFullscreen);
    fullscreenEntry->setObjectName("fullscreenMenuAction");
    ShowKey(fullscreenEntry, KeyOf(PlayerCommand::ToggleFullscreen));
}
