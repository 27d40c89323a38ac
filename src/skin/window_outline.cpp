#include "skin/window_outline.h"

#include <cstdlib>
#include <vector>

bool MatchesKey(QRgb pixel, QRgb key) {
    return std::abs(qRed(pixel) - qRed(key)) <= 4 && std::abs(qGreen(pixel) - qGreen(key)) <= 4 &&
           std::abs(qBlue(pixel) - qBlue(key)) <= 4;
}

std::optional<QRegion> ComputeOutline(const QImage& picture, QRgb key, size_t maxRects) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // Runs of window pixels, row by row; rows with the same runs as the row above
    // extend its band. That is the banded form a region takes whole, without
    // merging, and a plain rectangle stays one rectangle.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> previous, current;  // (start, length) per run
    size_t bandStart = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        current.clear();
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && MatchesKey(row[x], key)) ++x;
            const int start = x;
            while (x < image.width() && !MatchesKey(row[x], key)) ++x;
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

QImage WithKeyTransparent(const QImage& picture, QRgb key) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (MatchesKey(row[x], key)) row[x] = 0;
    }
    return image;
}
