#pragma once

// The list's scroll arithmetic: integers, left to right, division truncating.
namespace ScrollMath {

// Top of the thumb for first shown entry f, track height h and last window
// position m (entries - rows): (h div 100) * (f * 100 div (m + 1)).
int ThumbTop(int trackHeight, int first, int last);

// The first shown entry for a drag with the pointer at y on the track.
// `y` comes back clamped so the thumb stays inside the track (its top is then
// y - thumbHeight div 2).
int DragEntry(int* y, int trackHeight, int thumbHeight, int last);

}  // namespace ScrollMath
