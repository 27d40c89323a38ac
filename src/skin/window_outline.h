#pragma once

#include <QImage>
#include <QRegion>
#include <functional>
#include <optional>

// The window's outline: exactly the pixels of the window picture whose red, green
// and blue each differ from the colour key by more than 4 belong to the window.
inline bool MatchesKey(QRgb pixel, QRgb key) {
    const auto near = [](int a, int b) { return a - b <= 4 && b - a <= 4; };
    return near(qRed(pixel), qRed(key)) && near(qGreen(pixel), qGreen(key)) && near(qBlue(pixel), qBlue(key));
}

// The most rectangles an outline may have. The window system takes a shape in one
// request; a picture of scattered key pixels gives millions of rectangles, more
// than the display server accepts, and it drops the whole connection.
inline constexpr size_t kMaxOutlineRects = 65536;

// Nothing when the outline would need more than `maxRects` rectangles.
std::optional<QRegion> ComputeOutline(const QImage& picture, QRgb key, size_t maxRects = kMaxOutlineRects);
// The same for a picture given row by row: row(y) gives its `size.width()` pixels.
std::optional<QRegion> ComputeOutline(QSize size, const std::function<const QRgb*(int y)>& row, QRgb key,
                                      size_t maxRects = kMaxOutlineRects);
// The picture with its keyed pixels fully transparent, for a translucent window
// (where the window system does not cut shapes, the picture still shows them).
// It comes premultiplied, the form the painter draws without converting.
QImage WithKeyTransparent(const QImage& picture, QRgb key);
