#pragma once

#include <QByteArray>
#include <QImage>

// Skin bitmaps larger than this on either side are taken as damaged: no window
// is that large, and a small compressed file could otherwise ask for gigabytes.
inline constexpr int kMaxBitmapSide = 8192;

// Decodes a BMP file. A file whose header is not one of the two layouts in use,
// whose pixels are not all there, or that is larger than kMaxBitmapSide on
// either side is refused, and `image` is left as it was.
//
// The form skins are drawn in (24 bits, uncompressed) is read in place into
// RGB32; the general image reader, which takes each pixel through colour
// masks, is several times slower on the large window pictures met at every
// start. It reads every other form.
bool DecodeBmp(const QByteArray& bytes, QImage* image);

// Makes every image reader of the program refuse a picture larger than the
// side limit allows, as 32-bit pixels. The limit is one setting for the whole
// process: a program sets it before it starts other threads, and DecodeBmp
// then only reads it.
void LimitImageAllocations();
