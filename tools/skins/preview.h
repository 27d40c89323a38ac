// Pictures of a skin as the player would show it, for looking at the design.
#pragma once

#include <QImage>

#include "skin_artist.h"

// The window on a plain desktop: list at the "Titels" level with a few rows,
// a highlighted row, a half-played bar and the time text.
QImage PreviewWindow(const SkinArtist& skin, bool folded);

// Every button state, the rows, bars and small parts, enlarged.
QImage PreviewParts(const SkinArtist& skin);
