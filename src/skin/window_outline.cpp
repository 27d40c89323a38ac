#include "skin/window_outline.h"

#include <cstdlib>
#include <vector>

std::optional<QRegion> ComputeOutline(const QImage& picture, QRgb key, size_t maxRects) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    return ComputeOutline(
        image.size(), [&image](int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); }, key, maxRects);
}

std::optional<QRegion> ComputeOutline(QSize size, const std::function<const QRgb*(int y)>& rowAt, QRgb key,
                                      size_t maxRects) {
    // Runs of window pixels, row by row; rows with the same runs as the row above
    // extend its band. That is the banded form a region takes whole, without
    // merging, and a plain rectangle stays one rectangle.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> previous, current;  // (start, length) per run
    size_t bandStart = 0;
    const int width = size.width(), height = size.height();
    for (int y = 0; y < height; ++y) {
        const QRgb* row = rowAt(y);
        current.clear();
        int x = 0;
        while (x < width) {
            while (x < width && MatchesKey(row[x], key)) ++x;
            const int start = x;
            while (x < width && !MatchesKey(row[x], key)) ++x;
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
    if (picture.format() != QImage::Format_RGB32) {
        QImage image = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0, width = image.width(); x < width; ++x)
                if (MatchesKey(row[x], key)) row[x] = 0;
        }
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // Opaque pixels read the same premultiplied or not: one pass, no conversion.
    QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(picture.dotsPerMeterX());
    image.setDotsPerMeterY(picture.dotsPerMeterY());
    for (int y = 0, width = picture.width(); y < picture.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) out[x] = MatchesKey(in[x], key) ? 0 : in[x] | 0xff000000u;
    }
    return image;
}
