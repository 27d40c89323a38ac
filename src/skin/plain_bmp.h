#pragma once

#include <QByteArray>
#include <QImage>

// Decodes the BMP form skins are drawn in (24 bits, uncompressed) straight
// into RGB32 rows, bottom-up or top-down; the general image reader takes each
// pixel through colour masks and is several times slower on the large window
// pictures met at every start. False, and `image` untouched, for any other
// form or for a file shorter than its header promises; the caller then uses
// the general reader.
bool DecodePlainBmp(const QByteArray& bytes, QImage* image);
