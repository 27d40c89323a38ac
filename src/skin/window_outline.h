#pragma once

#include <QImage>
#include <QRegion>

// The window's outline: exactly the pixels of the window picture whose red, green
// and blue each differ from the colour key by more than 4 belong to the window.
bool MatchesKey(QRgb pixel, QRgb key);
QRegion ComputeOutline(const QImage& picture, QRgb key);
// The picture with its keyed pixels fully transparent, for a translucent window
// (where the window system does not cut shapes, the picture still shows them).
QImage WithKeyTransparent(const QImage& picture, QRgb key);
