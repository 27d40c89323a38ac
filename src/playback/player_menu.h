#pragma once

class QMenu;
class PlayerPanel;

// The main menu's "Player" entries: play, stop and the everyday commands,
// each with the key that does the same.
void AddPlayerEntries(QMenu& menu, PlayerPanel& panel);
