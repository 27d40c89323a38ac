/*
 * Turns key presses into commands for the player and for the list, and shows the player's keys in
 * menus. PlayerKey and KeyOf read the same table in opposite directions, so a changed row alters
 * both the key's effect and the key a menu can show. ListKey has its own mapping, in which Up,
 * Down and Backspace mean something else than in the player, so the caller has to choose which of
 * the two to ask. TypingText tells whether the focus is in a text field, where plain letters are
 * input.
 */
#include "playback/player_keys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

struct Binding {
    int key;
    Qt::KeyboardModifiers modifiers;
    PlayerCommand command;
};

// The keypad's modifier never changes what a key means.
constexpr Qt::KeyboardModifiers kIgnored = Qt::KeypadModifier;

// Order matters where a command has several keys: KeyOf returns the first row, so Space stands for
// PlayPause and F for ToggleFullscreen. Modifiers must match exactly: Left jumps 5 seconds back,
// Shift+Left 60, and Ctrl+Left goes to the previous chapter.
const Binding kPlayerKeys[] = {
    {Qt::Key_Space, Qt::NoModifier, PlayerCommand::PlayPause},
    {Qt::Key_MediaTogglePlayPause, Qt::NoModifier, PlayerCommand::PlayPause},
    {Qt::Key_MediaPlay, Qt::NoModifier, PlayerCommand::PlayPause},
    {Qt::Key_Comma, Qt::NoModifier, PlayerCommand::SkipBack10},
    {Qt::Key_Period, Qt::NoModifier, PlayerCommand::SkipForward5},
    {Qt::Key_Left, Qt::NoModifier, PlayerCommand::SeekBack5},
    {Qt::Key_Right, Qt::NoModifier, PlayerCommand::SeekForward5},
    {Qt::Key_Left, Qt::ShiftModifier, PlayerCommand::SeekBack60},
    {Qt::Key_Right, Qt::ShiftModifier, PlayerCommand::SeekForward60},
    {Qt::Key_Up, Qt::NoModifier, PlayerCommand::VolumeUp},
    {Qt::Key_0, Qt::NoModifier, PlayerCommand::VolumeUp},
    {Qt::Key_Down, Qt::NoModifier, PlayerCommand::VolumeDown},
    {Qt::Key_9, Qt::NoModifier, PlayerCommand::VolumeDown},
    {Qt::Key_M, Qt::NoModifier, PlayerCommand::Mute},
    {Qt::Key_F, Qt::NoModifier, PlayerCommand::ToggleFullscreen},
    {Qt::Key_F11, Qt::NoModifier, PlayerCommand::ToggleFullscreen},
    {Qt::Key_Escape, Qt::NoModifier, PlayerCommand::LeaveFullscreen},
    {Qt::Key_Q, Qt::ControlModifier, PlayerCommand::Quit},
    {Qt::Key_N, Qt::NoModifier, PlayerCommand::Next},
    {Qt::Key_MediaNext, Qt::NoModifier, PlayerCommand::Next},
    {Qt::Key_P, Qt::NoModifier, PlayerCommand::Previous},
    {Qt::Key_MediaPrevious, Qt::NoModifier, PlayerCommand::Previous},
    // mpv's loop key; shuffle has none in mpv, so VLC's.
    {Qt::Key_L, Qt::ShiftModifier, PlayerCommand::CycleRepeat},
    {Qt::Key_R, Qt::NoModifier, PlayerCommand::ToggleShuffle},
    {Qt::Key_BracketLeft, Qt::NoModifier, PlayerCommand::SpeedSlower},
    {Qt::Key_BracketRight, Qt::NoModifier, PlayerCommand::SpeedFaster},
    {Qt::Key_BraceLeft, Qt::NoModifier, PlayerCommand::SpeedHalf},
    {Qt::Key_BraceRight, Qt::NoModifier, PlayerCommand::SpeedDouble},
    {Qt::Key_Backspace, Qt::NoModifier, PlayerCommand::SpeedReset},
    {Qt::Key_V, Qt::NoModifier, PlayerCommand::ToggleSubtitles},
    {Qt::Key_J, Qt::NoModifier, PlayerCommand::CycleSubtitles},
    {Qt::Key_NumberSign, Qt::NoModifier, PlayerCommand::CycleAudio},
    {Qt::Key_Right, Qt::ControlModifier, PlayerCommand::NextChapter},
    {Qt::Key_Left, Qt::ControlModifier, PlayerCommand::PreviousChapter},
    {Qt::Key_At, Qt::NoModifier, PlayerCommand::NextChapter},
    {Qt::Key_Exclam, Qt::NoModifier, PlayerCommand::PreviousChapter},
    {Qt::Key_S, Qt::NoModifier, PlayerCommand::SaveFrame},
    {Qt::Key_T, Qt::ShiftModifier, PlayerCommand::AlwaysOnTop},
};

// A sign typed with Shift ("{", "#", "@") is the sign itself, whatever the
// keyboard's layout needs to type it; letters keep their Shift ("T" is not "t").
bool IsSign(int key) {
    // Qt's codes for these keys equal their ASCII values, so the range covers the printable
    // characters after the space; arrows and function keys lie far above it. Digits are left out
    // like letters, so Shift+9 does not count as 9.
    return key > Qt::Key_Space && key <= Qt::Key_AsciiTilde && !(key >= Qt::Key_A && key <= Qt::Key_Z) &&
           !(key >= Qt::Key_0 && key <= Qt::Key_9);
}

}  // namespace

PlayerCommand PlayerKey(int key, Qt::KeyboardModifiers modifiers, bool onVideo) {
    modifiers &= ~kIgnored;
    // "{" arrives as Key_BraceLeft with Shift held; without Shift it matches its row and gives
    // SpeedHalf. Other modifiers stay, so Ctrl with "{" matches nothing.
    if (IsSign(key)) modifiers &= ~Qt::ShiftModifier;
    // Enter depends on where it was pressed, which a table row cannot express, so KeyOf does not
    // know it as a key for full screen.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier)
        return onVideo ? PlayerCommand::ToggleFullscreen : PlayerCommand::None;
    for (const Binding& b : kPlayerKeys)
        if (b.key == key && b.modifiers == modifiers) return b.command;
    return PlayerCommand::None;
}

ListCommand ListKey(int key, Qt::KeyboardModifiers modifiers) {
    // Apart from the keypad's, any modifier rules a list command out: Shift+Down gives None.
    if ((modifiers & ~kIgnored) != Qt::NoModifier) return ListCommand::None;
    switch (key) {
        case Qt::Key_Up: return ListCommand::Up;
        case Qt::Key_Down: return ListCommand::Down;
        case Qt::Key_PageUp: return ListCommand::PageUp;
        case Qt::Key_PageDown: return ListCommand::PageDown;
        case Qt::Key_Home: return ListCommand::First;
        case Qt::Key_End: return ListCommand::Last;
        case Qt::Key_Return:
        case Qt::Key_Enter: return ListCommand::Open;
        case Qt::Key_Backspace: return ListCommand::Back;
        case Qt::Key_Delete: return ListCommand::Delete;
        default: return ListCommand::None;
    }
}

// An empty sequence comes back for a command without a row, such as None.
QKeySequence KeyOf(PlayerCommand command) {
    for (const Binding& b : kPlayerKeys)
        if (b.command == command) return QKeySequence(QKeyCombination(b.modifiers, Qt::Key(b.key)));
    return {};
}

// The key itself is handled with the other keys of the window, so the entry
// reacts to it only while its menu is open.
void ShowKey(QAction* entry, QKeySequence key) {
    entry->setShortcut(key);
    entry->setShortcutContext(Qt::WidgetShortcut);
    // Some platforms hide shortcuts in context menus by default; this shows the key there
    // regardless.
    entry->setShortcutVisibleInContextMenu(true);
}

// Goes by the type of the focused widget alone, so a read-only text field counts as typing too.
// Without a focused widget the answer is false.
bool TypingText() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
        qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus))
        return true;
    // An editable combo box takes the focus in place of its inner line edit, so the QLineEdit test
    // above does not catch it. One that only offers a choice is no text field.
    auto* combo = qobject_cast<QComboBox*>(focus);
    return combo && combo->isEditable();
}
