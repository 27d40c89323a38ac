#include "formats/bmp_reader.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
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

// The bytes read first: the file header and the longest part of an info
// header that ReadBmpHeader looks at.
constexpr qint64 kHeadBytes = 54;

// Reads the two header layouts in use: the old 12-byte core header (16-bit
// sizes, never compressed) and the 40-byte one and its longer successors.
// Nothing for anything else, for a side of 0 or past the limit, or for
// uncompressed pixels that are not all there. `bytes` are the first of a
// file of `fileSize` bytes (kHeadBytes of them, where it has that many).
std::optional<BmpHeader> ReadBmpHeader(const QByteArray& bytes, qint64 fileSize) {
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
    if (uncompressed && qint64(h.dataOffset) + h.Stride() * h.height > fileSize) return std::nullopt;
    return h;
}

// 24 bits, uncompressed, the pixels after the header.
bool IsPlain(const BmpHeader& h) {
    return h.headerSize >= 40 && h.headerSize <= 124 && h.planes == 1 && h.bitsPerPixel == 24 && h.compression == 0 &&
           h.dataOffset >= 14 + h.headerSize;
}

// Rows are read in the order the file stores them, from just after the
// header (`stream` stands at kHeadBytes).
QImage DecodePlain(ByteStream& stream, const BmpHeader& h, const BmpRowFilter& filter) {
    if (h.dataOffset > kHeadBytes && !stream.Next(h.dataOffset - kHeadBytes)) return QImage();
    QImage image(h.width, h.height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    for (int stored = 0; stored < h.height; ++stored) {
        const auto* in = reinterpret_cast<const uchar*>(stream.Next(h.Stride()));
        if (!in) return QImage();
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(h.bottomUp ? h.height - 1 - stored : stored));
        // Four pixels are twelve bytes, three little-endian words: BGRB GRBG RBGR.
        int x = 0;
        for (; x + 4 <= h.width; x += 4, in += 12) {
            uint32_t a, b, c;
            std::memcpy(&a, in, 4);
            std::memcpy(&b, in + 4, 4);
            std::memcpy(&c, in + 8, 4);
            row[x] = 0xff000000u | (a & 0xffffffu);
            row[x + 1] = 0xff000000u | (a >> 24) | ((b & 0xffffu) << 8);
            row[x + 2] = 0xff000000u | (b >> 16) | ((c & 0xffu) << 16);
            row[x + 3] = 0xff000000u | (c >> 8);
        }
        for (; x < h.width; ++x, in += 3) row[x] = qRgb(in[2], in[1], in[0]);
        if (filter) filter(row, h.width);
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

bool DecodeBmp(const QByteArray& bytes, QImage* image) { return DecodeBmp(bytes, image, {}); }

bool DecodeBmp(const QByteArray& bytes, QImage* image, const BmpRowFilter& filter) {
    MemoryStream stream(bytes);
    return DecodeBmp(stream, image, filter);
}

bool DecodeBmp(ByteStream& stream, QImage* image, const BmpRowFilter& filter) {
    const qint64 headLength = std::min(stream.Size(), kHeadBytes);
    const char* head = stream.Next(headLength);
    if (!head) return false;
    QByteArray bytes(head, headLength);
    const std::optional<BmpHeader> header = ReadBmpHeader(bytes, stream.Size());
    if (!header) return false;
    const bool plain = IsPlain(*header);
    QImage decoded;
    if (plain) {
        decoded = DecodePlain(stream, *header, filter);
    } else {
        const char* rest = stream.Next(stream.Size() - headLength);
        if (!rest) return false;
        bytes.append(rest, stream.Size() - headLength);
        decoded = DecodeGeneral(bytes);
    }
    if (!stream.ReadToEnd()) return false;
    if (decoded.isNull() || decoded.width() > kMaxBitmapSide || decoded.height() > kMaxBitmapSide) return false;
    if (filter && !plain) {
        decoded.convertTo(QImage::Format_RGB32);
        for (int y = 0; y < decoded.height(); ++y) filter(reinterpret_cast<QRgb*>(decoded.scanLine(y)), decoded.width());
    }
    *image = std::move(decoded);
    return true;
}
