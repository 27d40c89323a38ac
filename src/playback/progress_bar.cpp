/*
 * Converts percentages and lengths into bar pixels and paints the skinned bar from them.
 * DrawProgressBar stacks the four pictures using BarFor's geometry. ChapterMarks yields the
 * offsets that DrawChapterMarks then fills into the finished picture, and ChapterAt goes the other
 * way, from a pixel to a chapter. Nothing is kept between calls, so marks and lookups agree only
 * when both get the same bar length.
 */
#include "playback/progress_bar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

BarParts BarFor(int loadedPercent, int playedWidth, int loadWidth, int scrubWidth) {
    // With a loaded look 301 wide at 50 percent this gives 150; a played width of 80 and a handle
    // 15 wide give 80 - 7 = 73. At a played width of 0 the handle starts at -7 and the bar's edge
    // cuts it.
    return {loadedPercent * loadWidth / 100, playedWidth, playedWidth - scrubWidth / 2};
}

int PlayedWidth(int playedPercent, int barLength) { return playedPercent * barLength / 100; }

int SeekPercent(int x, int barLength) { return barLength > 0 ? x * 100 / barLength : 0; }

QImage DrawProgressBar(const QImage& empty, const QImage& loaded, const QImage& played, const QImage& scrub,
                       int loadedPercent, int playedWidth) {
    QImage bar = empty.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (bar.isNull()) return bar;
    // Pictures made for a finer screen carry their device pixel ratio: the
    // painter works in logical pixels, a source rectangle in the picture's own.
    const auto logicalWidth = [](const QImage& image) { return int(image.deviceIndependentSize().width()); };
    // At a ratio of 2, a logical 100 by 10 part is read from 200 by 20 pixels of the picture.
    const auto device = [](const QRect& r, const QImage& image) {
        const qreal ratio = image.devicePixelRatio();
        return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio);
    };
    const BarParts parts = BarFor(loadedPercent, playedWidth, logicalWidth(loaded), logicalWidth(scrub));
    QPainter p(&bar);
    // A negative width becomes 0 and a null picture has height 0; either way the rectangle is
    // empty and the layer is left out.
    const QRect load(0, 0, std::max(0, parts.loadedWidth), int(loaded.deviceIndependentSize().height()));
    if (!load.isEmpty()) p.drawImage(QRectF(load), loaded, device(load, loaded));
    const QRect play(0, 0, std::max(0, parts.playedWidth), int(played.deviceIndependentSize().height()));
    if (!play.isEmpty()) p.drawImage(QRectF(play), played, device(play, played));
    if (!scrub.isNull()) p.drawImage(QPointF(parts.scrubLeft, 0), scrub);
    return bar;
}

QList<int> ChapterMarks(const QList<Chapter>& chapters, double length, int barLength) {
    QList<int> marks;
    // NaN would pass the comparison with 0, hence the separate finite test.
    if (!std::isfinite(length) || length <= 0 || barLength <= 0) return marks;
    for (const Chapter& chapter : chapters) {
        // The first chapter usually starts at 0: a mark there says nothing.
        if (chapter.start <= 0 || chapter.start >= length) continue;
        marks << int(chapter.start / length * barLength);
    }
    return marks;
}

int ChapterAt(const QList<Chapter>& chapters, double length, int x, int barLength) {
    if (!std::isfinite(length) || length <= 0 || barLength <= 0) return -1;
    const double at = double(x) / barLength * length;
    int index = -1;
    // Relies on chapters sorted by start, as it stops at the first later one: starts 0, 60 and 200
    // at second 100 give index 1.
    for (int i = 0; i < chapters.size() && chapters[i].start <= at; ++i) index = i;
    return index;
}

namespace {
// The look's own colour: its middle pixel.
QColor MiddleColour(const QImage& look) {
    return look.isNull() ? QColor(Qt::white) : look.pixelColor(look.width() / 2, look.height() / 2);
}
}  // namespace

void DrawChapterMarks(QImage& bar, const QList<int>& marks, int playedWidth, const QImage& empty,
                      const QImage& played) {
    if (bar.isNull() || marks.isEmpty()) return;
    QPainter p(&bar);
    for (const int x : marks) {
        if (x <= 0 || x >= bar.width() - 1) continue;
        p.fillRect(QRect(x, 0, 2, bar.height()), x < playedWidth ? MiddleColour(empty) : MiddleColour(played));
    }
}
