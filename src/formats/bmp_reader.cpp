#include "formats/bmp_reader.h"

#include <QBuffer>
#include <QImageReader>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// A little-endian value at byte `at`; the caller checks the length.
template <typename T>
T LittleEndianAt(const QByteArray& bytes, qsizetype at) {
    T value;
    std::memcpy(&value, bytes.constData() + at, sizeof value);
    return value;
}

// What the header of a BMP file declares, with the sides checked.
struct BmpHeader {
    uint32_t dataOffset = 0;
    uint32_t headerSize = 0;
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    int32_t xPerMeter = 0, yPerMeter = 0;

    // Rows are padded to four bytes. With the sides bounded, this cannot overflow.
    qint64 Stride() const { return (qint64(width) * bitsPerPixel + 31) / 32 * 4; }
};

// Reads the two header layouts in use: the old 12-byte core header (16-bit
// sizes, never compressed) and the 40-byte one and its longer successors.
// Nothing for anything else, for a side of 0 or past the limit, or for
// uncompressed pixels that are not all there.
std::optional<BmpHeader> ReadBmpHeader(const QByteArray& bytes) {
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    BmpHeader h;
    h.dataOffset = LittleEndianAt<uint32_t>(bytes, 10);
    h.headerSize = LittleEndianAt<uint32_t>(bytes, 14);
    int64_t height = 0;
    if (h.headerSize == 12) {
        h.width = LittleEndianAt<uint16_t>(bytes, 18);
        height = LittleEndianAt<uint16_t>(bytes, 20);
        h.planes = LittleEndianAt<uint16_t>(bytes, 22);
        h.bitsPerPixel = LittleEndianAt<uint16_t>(bytes, 24);
    } else if (h.headerSize >= 40 && bytes.size() >= 54) {
        h.width = LittleEndianAt<int32_t>(bytes, 18);
        height = LittleEndianAt<int32_t>(bytes, 22);
        h.planes = LittleEndianAt<uint16_t>(bytes, 26);
        h.bitsPerPixel = LittleEndianAt<uint16_t>(bytes, 28);
        h.compression = LittleEndianAt<uint32_t>(bytes, 30);
        h.xPerMeter = LittleEndianAt<int32_t>(bytes, 38);
        h.yPerMeter = LittleEndianAt<int32_t>(bytes, 42);
    } else {
        return std::nullopt;
    }
    // A negative height stores the top row first.
    h.bottomUp = height > 0;
    if (height < 0) height = -height;
    if (h.width <= 0 || h.width > kMaxBitmapSide || height == 0 || height > kMaxBitmapSide) return std::nullopt;
    h.height = int(height);
    const bool uncompressed = h.compression == 0 || h.compression == 3;
    if (uncompressed && qint64(h.dataOffset) + h.Stride() * h.height > bytes.size()) return std::nullopt;
    return h;
}

// 24 bits, uncompressed, the pixels after the header.
bool IsPlain(const BmpHeader& h) {
    return h.headerSize >= 40 && h.headerSize <= 124 && h.planes == 1 && h.bitsPerPixel == 24 && h.compression == 0 &&
           h.dataOffset >= 14 + h.headerSize;
}

QImage DecodePlain(const QByteArray& bytes, const BmpHeader& h) {
    QImage image(h.width, h.height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    const auto* pixels = reinterpret_cast<const uchar*>(bytes.constData()) + h.dataOffset;
    for (int y = 0; y < h.height; ++y) {
        const uchar* in = pixels + h.Stride() * (h.bottomUp ? h.height - 1 - y : y);
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < h.width; ++x, in += 3) row[x] = qRgb(in[2], in[1], in[0]);
    }
    if (h.xPerMeter > 0) image.setDotsPerMeterX(h.xPerMeter);
    if (h.yPerMeter > 0) image.setDotsPerMeterY(h.yPerMeter);
    return image;
}

QImage DecodeGeneral(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LimitImageAllocations();
    QImageReader reader(&buffer, "BMP");
    return reader.read();
}

}  // namespace

void LimitImageAllocations() {
    // The largest picture the side limit lets through, in MiB.
    constexpr int kLimitMiB = int(qint64(kMaxBitmapSide) * kMaxBitmapSide * 4 >> 20);
    if (QImageReader::allocationLimit() != kLimitMiB) QImageReader::setAllocationLimit(kLimitMiB);
}

bool DecodeBmp(const QByteArray& bytes, QImage* image) {
    const std::optional<BmpHeader> header = ReadBmpHeader(bytes);
    if (!header) return false;
    QImage decoded = IsPlain(*header) ? DecodePlain(bytes, *header) : DecodeGeneral(bytes);
    if (decoded.isNull() || decoded.width() > kMaxBitmapSide || decoded.height() > kMaxBitmapSide) return false;
    *image = std::move(decoded);
    return true;
}
