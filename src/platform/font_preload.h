#pragma once

// Loads the desktop's font configuration on a worker thread, started first
// thing: the window's first text then does not wait for dozens of
// configuration files to be read. Where the font library is not in the
// process, nothing happens; the toolkit loads the configuration itself when it
// finds none loaded, so this only ever moves that work earlier.
void PreloadFontConfiguration();
