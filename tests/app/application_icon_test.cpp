// The application icon as the program reads it: its pictures from plain pixels,
// and the one built into the program.
#include "app/application_icon.h"

#include <QApplication>
#include <QPixmap>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Builds one picture as IconFromPixels expects it: the side as four little-endian bytes, then side
// * side pixels of four bytes in the machine's own order. A side of 16 gives 4 + 16 * 16 * 4 =
// 1028 bytes.
QByteArray Picture(quint32 side, QRgb colour) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(side, bytes.data());
    for (quint32 k = 0; k < side * side; ++k) bytes.append(reinterpret_cast<const char*>(&colour), 4);
    return bytes;
}

TEST(ApplicationIcon, EachCompletePictureBecomesOneSizeAndADamagedTailIsLeftOut) {
    const QByteArray two = Picture(16, 0xff102030) + Picture(32, 0xffa0b0c0);
    // Both damaged rows put the fault after two complete pictures, which must survive it. The cut
    // one keeps 100 of its 9220 bytes.
    const struct {
        QByteArray pixels;
        QList<QSize> sizes;
    } cases[] = {
        {two, {QSize(16, 16), QSize(32, 32)}},
        {two + Picture(48, 0xff000000).left(100), {QSize(16, 16), QSize(32, 32)}},  // cut short
        {two + QByteArray("\xff\xff\xff\xff", 4), {QSize(16, 16), QSize(32, 32)}},   // absurd side
        {QByteArray(), {}},
    };
    for (const auto& c : cases) {
        const QIcon icon = IconFromPixels(c.pixels);
        EXPECT_EQ(icon.availableSizes(), c.sizes);
    }
    const QIcon icon = IconFromPixels(two);
    // The colour belongs to the second picture, so a scaled-up first one would fail here.
    EXPECT_EQ(icon.pixmap(QSize(32, 32)).toImage().pixel(5, 5), 0xffa0b0c0);
}

TEST(ApplicationIcon, TheBuiltInIconHasTheUsualSizes) {
    SetApplicationIcon();
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    for (int side : {16, 32, 48, 64, 128}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
}

}  // namespace
