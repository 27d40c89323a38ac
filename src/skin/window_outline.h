#pragma once

#include "formats/byte_stream.h"

#include <QImage>
#include <QRegion>
#include <optional>

// The window's outline: exactly the pixels of the window picture whose red, green
// and blue each differ from the colour key by more than 4 belong to the window.
inline bool MatchesKey(QRgb pixel, QRgb key) {
    const auto near = [](int a, int b) { return a - b <= 4 && b - a <= 4; };
    return near(qRed(pixel), qRed(key)) && near(qGreen(pixel), qGreen(key)) && near(qBlue(pixel), qBlue(key));
}

// The window picture in its keyed form: premultiplied, the pixels that match
// `key` fully transparent, all others opaque. That is the form the painter draws
// without converting, and where the window system does not cut shapes (a
// translucent window) the picture still shows them.
QImage WithKeyTransparent(QImage picture, QRgb key);

// Decodes a BMP file (DecodeBmp) straight into its keyed form, each row keyed
// as it is decoded. False, with `picture` as it was, where DecodeBmp fails.
bool DecodeKeyed(const QByteArray& bmp, QRgb key, QImage* picture);
// The same from the file's bytes as they are read.
bool DecodeKeyed(ByteStream& bmp, QRgb key, QImage* picture);

// The most rectangles an outline may have. The window system takes a shape in one
// request; a picture of scattered key pixels gives millions of rectangles, more
// than the display server accepts, and it drops the whole connection.
inline constexpr size_t kMaxOutlineRects = 65536;

// The opaque pixels of a keyed picture (WithKeyTransparent); nothing when the
// outline would need more than `maxRects` rectangles.
std::optional<QRegion> ComputeOutline(const QImage& keyed, size_t maxRects = kMaxOutlineRects);
