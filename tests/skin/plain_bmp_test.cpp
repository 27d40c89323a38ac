// The direct decoder of plain 24-bit BMPs gives exactly what the general image
// reader gives, and leaves every other form to it.
#include "skin/plain_bmp.h"
#include "skin/skin_package.h"

#include <QBuffer>
#include <QImageReader>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Each channel follows its own formula over x and y, so swapped colours, rows or columns change
// the picture instead of passing unseen.
QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 37 % 256, y * 59 % 256, (x * y + 11) % 256));
    return image;
}

QByteArray Bmp(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bytes;
}

// The same picture stored top row first: a negative height.
QByteArray TopDown(const QByteArray& bottomUp) {
    QByteArray bytes = bottomUp;
    int32_t width, height;
    uint32_t offset;
    // A BMP header keeps the start of the pixels at byte 10, the width at 18 and the height at 22,
    // all little-endian; copying them straight into integers relies on a machine of the same byte
    // order.
    std::memcpy(&offset, bytes.constData() + 10, 4);
    std::memcpy(&width, bytes.constData() + 18, 4);
    std::memcpy(&height, bytes.constData() + 22, 4);
    // Rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and are stored in 12.
    const int stride = (width * 3 + 3) & ~3;
    // Whole rows change places, padding included. The source is the untouched input, so no row is
    // read after being overwritten.
    for (int y = 0; y < height; ++y)
        std::memcpy(bytes.data() + offset + y * stride, bottomUp.constData() + offset + (height - 1 - y) * stride,
                    stride);
    const int32_t negative = -height;
    std::memcpy(bytes.data() + 22, &negative, 4);
    return bytes;
}

QImage ReadWithQt(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "BMP").read();
}

TEST(PlainBmp, GivesWhatTheGeneralReaderGives) {
    // The rows of all four widths need padding: 3, 9, 21 and 1845 bytes grow to 4, 12, 24 and
    // 1848.
    for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(7, 5), QSize(615, 43)}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << (topDown ? " top-down" : ""));
            QByteArray bytes = Bmp(Pattern(size.width(), size.height()));
            if (topDown) bytes = TopDown(bytes);
            QImage fast;
            ASSERT_TRUE(DecodePlainBmp(bytes, &fast));
            const QImage expected = ReadWithQt(bytes);
            ASSERT_FALSE(expected.isNull());
            EXPECT_EQ(fast.format(), expected.format());
            EXPECT_EQ(fast, expected);
            // Also compared with the source, in case both readers agree on a wrong picture.
            EXPECT_EQ(fast, Pattern(size.width(), size.height()));
            // Comparing two QImages does not cover their resolution, so it is checked separately.
            EXPECT_EQ(fast.dotsPerMeterX(), expected.dotsPerMeterX());
        }
    }
}

TEST(PlainBmp, LeavesOtherFormsToTheGeneralReader) {
    const QByteArray plain = Bmp(Pattern(5, 4));
    QImage indexedImage = Pattern(5, 4).convertToFormat(QImage::Format_Indexed8);
    const QByteArray indexed = Bmp(indexedImage);
    const struct {
        const char* what;
        QByteArray bytes;
        // A palette picture is valid, so DecodeBmp reads it by the general reader after the direct
        // decoder declines; the other three fail in both.
        bool decodedByDecodeBmp;
    } cases[] = {
        {"palette", indexed, true},
        {"cut short", plain.left(plain.size() - 1), false},
        {"no header", plain.left(40), false},
        {"not a bmp", QByteArray("GIF89a") + QByteArray(60, '\0'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image;
        EXPECT_FALSE(DecodePlainBmp(c.bytes, &image));
        // A decoder that declines must leave the image null, without a half-filled picture.
        EXPECT_TRUE(image.isNull());
        EXPECT_EQ(DecodeBmp(c.bytes, &image), c.decodedByDecodeBmp);
    }
    QImage image;
    ASSERT_TRUE(DecodeBmp(indexed, &image));
    EXPECT_EQ(image, ReadWithQt(indexed));
}

}  // namespace
