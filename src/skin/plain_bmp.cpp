#include "skin/plain_bmp.h"

#include <cstdint>
#include <cstring>

namespace {

template <typename T>
T Le(const QByteArray& b, int at) {
    T v;
    std::memcpy(&v, b.constData() + at, sizeof v);
    return v;
}

// Larger pictures go to the general reader, which keeps its own limits.
constexpr int kMaxSide = 4096;

}  // namespace

bool DecodePlainBmp(const QByteArray& bytes, QImage* image) {
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint32_t dataOffset = Le<uint32_t>(bytes, 10);
    const uint32_t headerSize = Le<uint32_t>(bytes, 14);
    const int32_t width = Le<int32_t>(bytes, 18);
    const int32_t height = Le<int32_t>(bytes, 22);
    const uint16_t planes = Le<uint16_t>(bytes, 26);
    const uint16_t bits = Le<uint16_t>(bytes, 28);
    const uint32_t compression = Le<uint32_t>(bytes, 30);
    if (headerSize < 40 || headerSize > 124 || planes != 1 || bits != 24 || compression != 0) return false;
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return false;
    const int rows = height < 0 ? -height : height;
    const qint64 stride = (qint64(width) * 3 + 3) & ~qint64(3);
    if (dataOffset < 14 + headerSize || qint64(dataOffset) + stride * rows > bytes.size()) return false;

    QImage out(width, rows, QImage::Format_RGB32);
    if (out.isNull()) return false;
    const auto* pixels = reinterpret_cast<const uchar*>(bytes.constData()) + dataOffset;
    for (int y = 0; y < rows; ++y) {
        // A positive height stores the bottom row first.
        const uchar* in = pixels + stride * (height > 0 ? rows - 1 - y : y);
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x, in += 3) row[x] = qRgb(in[2], in[1], in[0]);
    }
    const int32_t xPerMeter = Le<int32_t>(bytes, 38);
    const int32_t yPerMeter = Le<int32_t>(bytes, 42);
    if (xPerMeter > 0) out.setDotsPerMeterX(xPerMeter);
    if (yPerMeter > 0) out.setDotsPerMeterY(yPerMeter);
    *image = std::move(out);
    return true;
}
