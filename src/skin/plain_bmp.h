#pragma once

#include <QByteArray>
#include <QImage>
#include <cstring>
#include <optional>

// A little-endian value at byte `at` of a BMP file; the caller checks the length.
template <typename T>
T LittleEndianAt(const QByteArray& bytes, qsizetype at) {
    T value;
    std::memcpy(&value, bytes.constData() + at, sizeof value);
    return value;
}

// The BMP form skins are drawn in (24 bits, uncompressed), read in place: the
// general image reader takes each pixel through colour masks and is several
// times slower on the large window pictures met at every start.
struct PlainBmp {
    int width = 0;
    int height = 0;
    int32_t xPerMeter = 0, yPerMeter = 0;
    // Row y counted from the top: blue, green, red per pixel. Points into the
    // bytes it was read from.
    const uchar* Row(int y) const { return pixels + stride * (bottomUp ? height - 1 - y : y); }

    const uchar* pixels = nullptr;
    qint64 stride = 0;
    bool bottomUp = true;
};

// Nothing for any other form, or for a file shorter than its header promises;
// the caller then uses the general reader. `bytes` must outlive the result.
std::optional<PlainBmp> ReadPlainBmp(const QByteArray& bytes);

// Decodes into RGB32; false, and `image` untouched, where ReadPlainBmp gives nothing.
bool DecodePlainBmp(const QByteArray& bytes, QImage* image);

// Decodes straight into the keyed form of a window picture: premultiplied, the
// pixels that match `key` (MatchesKey) fully transparent, all others opaque.
bool DecodePlainBmpKeyed(const QByteArray& bytes, QRgb key, QImage* image);
