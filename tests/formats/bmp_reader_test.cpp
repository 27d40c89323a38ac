// The BMP reader: the plain 24-bit form read in place gives exactly what the
// general image reader gives, every other form is left to that reader, and no
// header may ask for more than the side limit.
#include "formats/bmp_reader.h"

#include <QBuffer>
#include <QImageReader>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The channels follow different rules, so swapped colours and shifted or flipped rows show up.
// Pixel (2, 1), for example, is red 74, green 59, blue 13.
QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 37 % 256, y * 59 % 256, (x * y + 11) % 256));
    return image;
}

// Qt writes an RGB32 image as 24-bit rows, bottom row first, which TopDown relies on, and an
// indexed one with a palette.
QByteArray Bmp(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bytes;
}

// The same picture stored top row first: a negative height.
QByteArray TopDown(const QByteArray& bottomUp) {
    // Rows are read from the untouched original and written to this copy, so none is overwritten
    // before it has been moved.
    QByteArray bytes = bottomUp;
    int32_t width, height;
    uint32_t offset;
    // Bytes 10, 18 and 22 hold the start of the pixels, the width and the height. None of these
    // places is a multiple of 4, hence memcpy and not a cast.
    std::memcpy(&offset, bytes.constData() + 10, 4);
    std::memcpy(&width, bytes.constData() + 18, 4);
    std::memcpy(&height, bytes.constData() + 22, 4);
    // Rows are padded to a multiple of 4 bytes: 7 pixels take 21 bytes and are stored in 24.
    const int stride = (width * 3 + 3) & ~3;
    // With 5 rows, row 0 takes row 4, row 1 takes row 3, and row 2 stays where it is.
    for (int y = 0; y < height; ++y)
        std::memcpy(bytes.data() + offset + y * stride, bottomUp.constData() + offset + (height - 1 - y) * stride,
                    stride);
    const int32_t negative = -height;
    std::memcpy(bytes.data() + 22, &negative, 4);
    return bytes;
}

QImage Solid(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    return image;
}

// Gives a null image when Qt cannot read the bytes, so callers check for that before they compare.
QImage ReadWithQt(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "BMP").read();
}

TEST(DecodeBmp, ThePlainFormGivesWhatTheGeneralReaderGives) {
    // Each of these widths needs padding: 1 pixel leaves 1 byte to fill, while 3, 7 and 615 pixels
    // leave 3.
    for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(7, 5), QSize(615, 43)}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << (topDown ? " top-down" : ""));
            QByteArray bytes = Bmp(Pattern(size.width(), size.height()));
            if (topDown) bytes = TopDown(bytes);
            QImage fast;
            ASSERT_TRUE(DecodeBmp(bytes, &fast));
            const QImage expected = ReadWithQt(bytes);
            ASSERT_FALSE(expected.isNull());
            EXPECT_EQ(fast.format(), expected.format());
            EXPECT_EQ(fast, expected);
            // Compared with the source as well, since two readers that erred alike would still
            // agree with each other.
            EXPECT_EQ(fast, Pattern(size.width(), size.height()));
            // Image equality leaves the resolution out, so it needs a check of its own.
            EXPECT_EQ(fast.dotsPerMeterX(), expected.dotsPerMeterX());
        }
    }
}

TEST(DecodeBmp, OtherFormsGoToTheGeneralReader) {
    const QByteArray plain = Bmp(Pattern(5, 4));
    QImage indexedImage = Pattern(5, 4).convertToFormat(QImage::Format_Indexed8);
    const QByteArray indexed = Bmp(indexedImage);
    // "cut short" lacks just the last byte of the pixels, and 40 bytes end inside the 54 bytes of
    // headers. The GIF case has 66 bytes, enough for those headers, so its length alone does not
    // give it away.
    const struct {
        const char* what;
        QByteArray bytes;
        bool decodes;
    } cases[] = {
        {"palette", indexed, true},
        {"cut short", plain.left(plain.size() - 1), false},
        {"no header", plain.left(40), false},
        {"not a bmp", QByteArray("GIF89a") + QByteArray(60, '\0'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image;
        EXPECT_EQ(DecodeBmp(c.bytes, &image), c.decodes);
        // A refusal must also leave the image null.
        EXPECT_EQ(image.isNull(), !c.decodes);
    }
    QImage image;
    ASSERT_TRUE(DecodeBmp(indexed, &image));
    // Measured against Qt's reader and not against Pattern, because the conversion to a palette
    // may have changed colours.
    EXPECT_EQ(image, ReadWithQt(indexed));
}

// Headers that lie about their geometry: sizes whose product overflows, the
// smallest int32 as a width, sides past the limit. None may reach the decoder.
TEST(DecodeBmp, HostileGeometryIsRefusedAndTheLimitIsKept) {
    const QByteArray small = Bmp(Solid(2, 2));
    // Changes only width, height and bit depth; the file keeps the few pixel bytes of a 2 x 2
    // picture, whatever its header claims.
    const auto patched = [&](int32_t width, int32_t height, uint16_t bits) {
        QByteArray b = small;
        std::memcpy(b.data() + 18, &width, 4);
        std::memcpy(b.data() + 22, &height, 4);
        std::memcpy(b.data() + 28, &bits, 2);
        return b;
    };
    QByteArray core = small.left(26);  // a 12-byte core header, 9000 px wide
    const uint32_t coreSize = 12;
    // A core header stores its fields in 16 bits each: width, height, planes, bits per pixel.
    const uint16_t coreSides[] = {9000, 1, 1, 24};
    std::memcpy(core.data() + 14, &coreSize, 4);
    std::memcpy(core.data() + 18, coreSides, sizeof coreSides);
    // One row of 27000 bytes, already a multiple of 4 and so without padding.
    core += QByteArray(9000 * 3, 'x');
    // A side of 8192 is still allowed and 8193 is not. INT32_MIN has no positive counterpart, so
    // turning a top-down height around by negation would overflow. The 65535-bit case keeps both
    // sides within the limit, so the depth has to be what refuses it.
    const struct {
        const char* what;
        QByteArray bytes;
        bool decodes;
    } cases[] = {
        {"as written", small, true},
        {"8192 px wide", Bmp(Solid(8192, 1)), true},
        {"8193 px wide", Bmp(Solid(8193, 1)), false},
        {"size product overflows", patched(INT32_MAX, INT32_MAX, 32), false},
        {"width of the smallest int32", patched(INT32_MIN, 2, 24), false},
        {"height of the smallest int32", patched(2, INT32_MIN, 24), false},
        {"zero width", patched(0, 2, 24), false},
        {"huge bit depth", patched(8192, 8192, 65535), false},
        {"core header past the limit", core, false},
        {"header size between layouts", [&] {
             QByteArray b = small;
             // Lies between the 12 bytes of the core header and the 40 of the next layout, so it
             // fits neither.
             const uint32_t size = 20;
             std::memcpy(b.data() + 14, &size, 4);
             return b;
         }(), false},
    };
    for (const auto& c : cases) {
        QImage image;
        EXPECT_EQ(DecodeBmp(c.bytes, &image), c.decodes) << c.what;
    }
}

}  // namespace
