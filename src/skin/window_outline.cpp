#include "skin/window_outline.h"

#include <vector>

QImage WithKeyTransparent(QImage picture, QRgb key) {
    // Opaque pixels read the same premultiplied or not: one pass in place.
    picture.convertTo(QImage::Format_RGB32);
    for (int y = 0, width = picture.width(); y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (MatchesKey(row[x], key)) row[x] = 0;
    }
    picture.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

std::optional<QRegion> ComputeOutline(const QImage& keyed, size_t maxRects) {
    const QImage image = keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Runs of opaque pixels, row by row; rows with the same runs as the row above
    // extend its band. That is the banded form a region takes whole, without
    // merging, and a plain rectangle stays one rectangle.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> previous, current;  // (start, length) per run
    size_t bandStart = 0;
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        current.clear();
        int x = 0;
        while (x < width) {
            while (x < width && qAlpha(row[x]) == 0) ++x;
            const int start = x;
            while (x < width && qAlpha(row[x]) != 0) ++x;
            if (x > start) current.emplace_back(start, x - start);
        }
        if (y > 0 && current == previous) {
            for (size_t i = bandStart; i < rects.size(); ++i) rects[i].setHeight(rects[i].height() + 1);
            continue;
        }
        bandStart = rects.size();
        if (current.size() > maxRects - rects.size()) return std::nullopt;
        for (const auto& [start, length] : current) rects.emplace_back(start, y, length, 1);
        std::swap(previous, current);
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}
