#include "skin/window_outline.h"

#include "formats/bmp_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <vector>

namespace {

// MatchesKey over a row; the pictures of a skin on a finer screen are a
// million pixels and more, so four are compared at once where SSE2 is there.
void KeyRow(QRgb* row, int width, QRgb key) {
    int x = 0;
#if defined(__SSE2__)
    // A byte is near its key byte when the saturated differences both ways
    // are at most 4; the alpha bytes are made to count as near.
    const __m128i keys = _mm_set1_epi32(int(key));
    const __m128i four = _mm_set1_epi8(4);
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    const __m128i allNear = _mm_set1_epi32(-1);
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i pixels = _mm_loadu_si128(at);
        const __m128i distance = _mm_or_si128(_mm_subs_epu8(pixels, keys), _mm_subs_epu8(keys, pixels));
        const __m128i near = _mm_or_si128(_mm_cmpeq_epi8(_mm_subs_epu8(distance, four), _mm_setzero_si128()), alpha);
        _mm_storeu_si128(at, _mm_andnot_si128(_mm_cmpeq_epi32(near, allNear), pixels));
    }
#endif
    for (; x < width; ++x)
        if (MatchesKey(row[x], key)) row[x] = 0;
}

}  // namespace

QImage WithKeyTransparent(QImage picture, QRgb key) {
    // Opaque pixels read the same premultiplied or not: one pass in place.
    picture.convertTo(QImage::Format_RGB32);
    for (int y = 0, width = picture.width(); y < picture.height(); ++y)
        KeyRow(reinterpret_cast<QRgb*>(picture.scanLine(y)), width, key);
    picture.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

bool DecodeKeyed(const QByteArray& bmp, QRgb key, QImage* picture) {
    MemoryStream stream(bmp);
    return DecodeKeyed(stream, key, picture);
}

bool DecodeKeyed(ByteStream& bmp, QRgb key, QImage* picture) {
    QImage decoded;
    if (!DecodeBmp(bmp, &decoded, [key](QRgb* row, int width) { KeyRow(row, width, key); })) return false;
    decoded.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    *picture = std::move(decoded);
    return true;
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
