/*
 * Reads uncompressed 24-bit BMP pictures without the general image reader. ReadPlainBmp checks the
 * header and returns a view into the caller's bytes; Decode walks that view from the top row down
 * and writes one 32-bit value per pixel. The two public decoders differ only in the target format
 * and in the function that maps each stored colour. A refusal leaves the caller's image as it was.
 */
#include "skin/plain_bmp.h"

#include "skin/window_outline.h"

#include <cstdint>
#include <cstring>

namespace {

// Larger pictures go to the general reader, which keeps its own limits.
constexpr int kMaxSide = 4096;

// One pass over the pixels into a new picture of `format`; `pixel` turns the
// stored colour into the picture's value.
template <typename Pixel>
bool Decode(const QByteArray& bytes, QImage::Format format, QImage* image, Pixel pixel) {
    const std::optional<PlainBmp> bmp = ReadPlainBmp(bytes);
    if (!bmp) return false;
    QImage out(bmp->width, bmp->height, format);
    if (out.isNull()) return false;
    for (int y = 0; y < bmp->height; ++y) {
        const uchar* in = bmp->Row(y);
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < bmp->width; ++x, in += 3) row[x] = pixel(qRgb(in[2], in[1], in[0]));
    }
    if (bmp->xPerMeter > 0) out.setDotsPerMeterX(bmp->xPerMeter);
    if (bmp->yPerMeter > 0) out.setDotsPerMeterY(bmp->yPerMeter);
    *image = std::move(out);
    return true;
}

}  // namespace

std::optional<PlainBmp> ReadPlainBmp(const QByteArray& bytes) {
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    const uint32_t dataOffset = LittleEndianAt<uint32_t>(bytes, 10);
    const uint32_t headerSize = LittleEndianAt<uint32_t>(bytes, 14);
    const int32_t width = LittleEndianAt<int32_t>(bytes, 18);
    const int32_t height = LittleEndianAt<int32_t>(bytes, 22);
    const uint16_t planes = LittleEndianAt<uint16_t>(bytes, 26);
    const uint16_t bits = LittleEndianAt<uint16_t>(bytes, 28);
    const uint32_t compression = LittleEndianAt<uint32_t>(bytes, 30);
    if (headerSize < 40 || headerSize > 124 || planes != 1 || bits != 24 || compression != 0) return std::nullopt;
    // The height's range is tested before it is negated below, so dropping the sign cannot
    // overflow. A negative height means the rows are stored top first.
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return std::nullopt;
    PlainBmp bmp;
    bmp.width = width;
    bmp.height = height < 0 ? -height : height;
    bmp.bottomUp = height > 0;
    // Stored rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and 15 + 3 with
    // the two low bits cleared gives 16.
    bmp.stride = (qint64(width) * 3 + 3) & ~qint64(3);
    // The sum is made in 64 bits, so a huge offset cannot wrap round and pass.
    if (dataOffset < 14 + headerSize || qint64(dataOffset) + bmp.stride * bmp.height > bytes.size()) return std::nullopt;
    bmp.pixels = reinterpret_cast<const uchar*>(bytes.constData()) + dataOffset;
    bmp.xPerMeter = LittleEndianAt<int32_t>(bytes, 38);
    bmp.yPerMeter = LittleEndianAt<int32_t>(bytes, 42);
    return bmp;
}

bool DecodePlainBmp(const QByteArray& bytes, QImage* image) {
    return Decode(bytes, QImage::Format_RGB32, image, [](QRgb c) { return c; });
}

bool DecodePlainBmpKeyed(const QByteArray& bytes, QRgb key, QImage* image) {
    return Decode(bytes, QImage::Format_ARGB32_Premultiplied, image,
                  [key](QRgb c) { return MatchesKey(c, key) ? QRgb(0) : c; });
}
