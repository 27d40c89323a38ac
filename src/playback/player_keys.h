#pragma once

#include <QKeySequence>
#include <Qt>

// The keys of the player and of the list, as the common players have them.
// One table: the window dispatches by it and the menus show its keys.
enum class PlayerCommand {
    None,
    PlayPause,
    SkipBack10,     // ","
    SkipForward5,   // "."
    SeekBack5,
    SeekForward5,
    SeekBack60,
    SeekForward60,
    VolumeUp,
    VolumeDown,
    Mute,
    ToggleFullscreen,
    LeaveFullscreen,
    Quit,
    Next,
    Previous,
    // What the list does at an end, and its order.
    CycleRepeat,    // Off, One, All
    ToggleShuffle,
    SpeedSlower,   // "[": x0.9
    SpeedFaster,   // "]": x1.1
    SpeedHalf,     // "{"
    SpeedDouble,   // "}"
    SpeedReset,    // Backspace
    ToggleSubtitles,
    CycleSubtitles,
    CycleAudio,
    NextChapter,
    PreviousChapter,
    SaveFrame,
    AlwaysOnTop,
};

enum class ListCommand {
    None,
    Up,
    Down,
    PageUp,
    PageDown,
    First,
    Last,
    Open,     // open the level, or play the item
    Back,     // up one level
    Delete,
};

// The player's command for a key; Enter toggles full screen only on the video.
PlayerCommand PlayerKey(int key, Qt::KeyboardModifiers modifiers, bool onVideo);
// The list's command for a key while the list has the focus.
ListCommand ListKey(int key, Qt::KeyboardModifiers modifiers);
// The key a menu shows beside a command (the first one where there are several).
QKeySequence KeyOf(PlayerCommand command);

class QAction;

// Whether the keyboard's focus is in a field that takes typed text, in any
// window: keys typed there are text, not player commands.
bool TypingText();

// A menu entry shows the key that does the same.
void ShowKey(QAction* entry, QKeySequence key);
