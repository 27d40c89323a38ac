#pragma once

#include "player/stream_tracks.h"

#include <QImage>
#include <QList>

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

// Where the chapters after the first begin on a bar `barLength` pixels long
// for a video `length` seconds long (none while the length is unknown).
QList<int> ChapterMarks(const QList<Chapter>& chapters, double length, int barLength);
// The chapter under `x` on such a bar, or -1.
int ChapterAt(const QList<Chapter>& chapters, double length, int x, int barLength);
// Marks the chapters' starts on a drawn bar, in the skin's own colours: the
// empty look's colour over the played part, the played look's over the rest.
void DrawChapterMarks(QImage& bar, const QList<int>& marks, int playedWidth, const QImage& empty,
                      const QImage& played);
