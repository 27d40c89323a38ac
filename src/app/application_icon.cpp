#include "app/application_icon.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtEndian>
#include <cstring>
#include <utility>

QIcon IconFromPixels(const QByteArray& pixels) {
    QIcon icon;
    qsizetype at = 0;
    while (at + 4 <= pixels.size()) {
        const quint32 side = qFromLittleEndian<quint32>(pixels.constData() + at);
        at += 4;
        if (side == 0 || side > 1024 || pixels.size() - at < qsizetype(side) * side * 4) break;
        // A picture of its own memory, handed on without a further copy.
        QImage picture(static_cast<int>(side), static_cast<int>(side), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < int(side); ++y)
            std::memcpy(picture.scanLine(y), pixels.constData() + at + qsizetype(y) * side * 4, side * 4);
        icon.addPixmap(QPixmap::fromImage(std::move(picture)));
        at += qsizetype(side) * side * 4;
    }
    return icon;
}

void SetApplicationIcon() {
    // Plain pixels, not a picture file: showing the icon costs no decoder, and
    // the window system takes every size as the first window appears. The
    // unpacked pixels live only until each picture has its own copy.
    QFile file(QStringLiteral(":/icons/tvrplayer.icon"));
    if (!file.open(QIODevice::ReadOnly)) return;
    QApplication::setWindowIcon(IconFromPixels(file.readAll()));
}
