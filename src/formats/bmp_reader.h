#pragma once

#include "formats/byte_stream.h"

#include <QByteArray>
#include <QImage>
#include <functional>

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

// Changes one row of RGB32 pixels in place.
using BmpRowFilter = std::function<void(QRgb* row, int width)>;

// DecodeBmp, the picture made RGB32 and each of its rows passed through
// `filter` as soon as it is decoded, while it is still at hand: one pass over
// the pixels instead of two.
bool DecodeBmp(const QByteArray& bytes, QImage* image, const BmpRowFilter& filter);

// The same from a file's bytes as they are read: the plain form row by row,
// with no copy of the file, any other form once read whole. The stream is read
// to its end, and a stream that fails its own check there (a damaged packed
// member) is refused as well.
bool DecodeBmp(ByteStream& stream, QImage* image, const BmpRowFilter& filter = {});

// Makes every image reader of the program refuse a picture larger than the
// side limit allows, as 32-bit pixels. The limit is one setting for the whole
// process: a program sets it before it starts other threads, and DecodeBmp
// then only reads it.
void LimitImageAllocations();
