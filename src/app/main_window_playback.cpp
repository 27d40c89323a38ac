#include "app/main_window.h"

void TForm1::WirePlayback() {}

bool TForm1::PlaybackKeys(QKeyEvent*) { return false; }
