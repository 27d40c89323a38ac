#include "app/application_icon.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtEndian>
#include <cstring>

QIcon IconFromPixels(const QByteArray& pixels) {
    QIcon icon;
    qsizetype at = 0;
    while (at + 4 <= pixels.size()) {
        const quint32 side = qFromLittleEndian<quint32>(pixels.constData() + at);
        at += 4;
        if (side == 0 || side > 1024 || pixels.size() - at < qsizetype(side) * side * 4) break;
        const QImage picture(reinterpret_cast<const uchar*>(pixels.constData() + at), int(side), int(side),
                             QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(picture));
        at += qsizetype(side) * side * 4;
    }
    return icon;
}

void SetApplicationIcon() {
    // Plain pixels, not a picture file: showing the icon costs no decoder, and
    // the window system takes every size as the first window appears.
    QFile file(QStringLiteral(":/icons/tvrplayer.icon"));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray pixels = QByteArray::fromRawData(reinterpret_cast<const char*>(file.map(0, file.size())),
                                                      file.size());
    QApplication::setWindowIcon(IconFromPixels(pixels));
}
