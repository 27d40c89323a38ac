#pragma once

#include <QImage>

// The skinned progress bar's arithmetic, in whole pixels: products first, then a
// division that truncates toward zero.
struct BarParts {
    int loadedWidth;  // of the downloaded look, from the left
    int playedWidth;  // of the played look, from the left
    int scrubLeft;    // where the handle is drawn
};

// `loadedPercent` of a downloaded look `loadWidth` wide; a played part of
// `playedWidth` pixels; a handle `scrubWidth` wide centred on its end.
BarParts BarFor(int loadedPercent, int playedWidth, int loadWidth, int scrubWidth);
// Played pixels of a bar `barLength` long at `playedPercent`.
int PlayedWidth(int playedPercent, int barLength);
// The percentage under a release at `x`; past the right edge it exceeds 100.
int SeekPercent(int x, int barLength);

// The bar as it shows: the empty bar, then the downloaded part, then the
// played part, then the handle. The pictures may be made for a finer screen
// (a device pixel ratio above 1, all the same): the bar then is too.
QImage DrawProgressBar(const QImage& empty, const QImage& loaded, const QImage& played, const QImage& scrub,
                       int loadedPercent, int playedWidth);
