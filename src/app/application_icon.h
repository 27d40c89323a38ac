#pragma once

// Gives every window of the program its icon (the packaged picture, drawn at
// the usual sizes at build time).
void SetApplicationIcon();
