#pragma once

#include <QByteArray>
#include <QIcon>

// Gives every window of the program its icon: the packaged picture, drawn at
// the usual sizes at build time and stored as plain pixels.
void SetApplicationIcon();

// The icon of such pixels: for each picture its side (4 bytes, little-endian)
// and side * side premultiplied ARGB pixels. A short or damaged end is left out.
QIcon IconFromPixels(const QByteArray& pixels);
