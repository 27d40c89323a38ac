// Turns the application icon's pictures into one file of plain pixels, so the
// program shows its icon without a picture decoder: for each picture its side
// (4 bytes, little-endian) and side * side pixels as 32-bit premultiplied ARGB
// in the machine's byte order.
//   icon_pixels out.icon picture.png...
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon_pixels out.icon picture.png...\n");
        return 2;
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[1]);
        return 1;
    }
    for (int k = 2; k < argc; ++k) {
        const QImage picture =
            QImage(QString::fromLocal8Bit(argv[k])).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull() || picture.width() != picture.height()) {
            std::fprintf(stderr, "icon_pixels: %s is no square picture\n", argv[k]);
            return 1;
        }
        const quint32 side = qToLittleEndian(quint32(picture.width()));
        out.write(reinterpret_cast<const char*>(&side), sizeof side);
        for (int y = 0; y < picture.height(); ++y)
            out.write(reinterpret_cast<const char*>(picture.constScanLine(y)), qint64(picture.width()) * 4);
    }
    return out.flush() ? 0 : 1;
}
