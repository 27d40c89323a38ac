#include "playback/progress_bar.h"

#include <QPainter>
#include <algorithm>

BarParts BarFor(int loadedPercent, int playedWidth, int loadWidth, int scrubWidth) {
    return {loadedPercent * loadWidth / 100, playedWidth, playedWidth - scrubWidth / 2};
}

int PlayedWidth(int playedPercent, int barLength) { return playedPercent * barLength / 100; }

int SeekPercent(int x, int barLength) { return barLength > 0 ? x * 100 / barLength : 0; }

QImage DrawProgressBar(const QImage& empty, const QImage& loaded, const QImage& played, const QImage& scrub,
                       int loadedPercent, int playedWidth) {
    QImage bar = empty.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (bar.isNull()) return bar;
    const BarParts parts = BarFor(loadedPercent, playedWidth, loaded.width(), scrub.width());
    QPainter p(&bar);
    const QRect load(0, 0, std::max(0, parts.loadedWidth), loaded.height());
    if (!load.isEmpty()) p.drawImage(load, loaded, load);
    const QRect play(0, 0, std::max(0, parts.playedWidth), played.height());
    if (!play.isEmpty()) p.drawImage(play, played, play);
    if (!scrub.isNull()) p.drawImage(parts.scrubLeft, 0, scrub);
    return bar;
}
