#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

// Tiny skin packages made inside a test: a 60 x 40 window whose outer frame
// (2 px) is the colour key, every bitmap of a package at a small size.
struct SkinFixture {
    static constexpr QRgb kKey = 0xff79005e;  // the key as RGB: 0x005E0079 in the file
    QString folder;                            // stored folder prefix of every member, e.g. "skin/"
    QStringList omit;                          // members left out
    QMap<QString, QByteArray> replace;         // member name -> bytes instead
    QMap<QString, QByteArray> add;             // members added, e.g. "@2x" pictures
    QByteArray ini = DefaultIni();

    static QByteArray DefaultIni();
    static QImage WindowPicture();
    static QByteArray Bmp(const QImage& image);
    // Writes the package; returns false when the archive cannot be written.
    bool Write(const QString& path) const;
    // The same members as an unpacked skin folder at `path` (made when missing).
    bool WriteFolder(const QString& path) const;
};

// Writes a zip with the given stored names and bytes.
bool WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& members);
