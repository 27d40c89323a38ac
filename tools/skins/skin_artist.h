// A built-in skin's drawing: the base class turns the parts a skin paints into
// the package's bitmaps; each skin paints its own parts.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <optional>

#include "skin_layout.h"
#include "skin_package.h"
#include "skin_painting.h"

class SkinArtist {
public:
    explicit SkinArtist(SkinLayout layout) : layout_(std::move(layout)) {}
    virtual ~SkinArtist() = default;

    const SkinLayout& Layout() const { return layout_; }

    // skin.bmp (list shown) or skin2.bmp (list folded in).
    QImage Window(bool folded) const;
    QImage Button(Glyph glyph, ButtonState state) const;
    QImage Row(bool file, bool highlighted) const;
    QImage ScrollTrack() const;
    QImage ScrollThumb() const;
    QImage Bar(BarLook look) const;
    QImage BarHandle() const;
    QImage DirUp() const;
    QImage OptionsBack() const;

    // skin.ini and every bitmap with its twice-as-large twin, as stored in the
    // package.
    PackageMembers Members() const;

protected:
    // The window's outline; everything outside it is painted in the key.
    virtual QPainterPath Outline(bool folded) const = 0;
    // Everything static inside the outline.
    virtual void PaintBody(QPainter& p, bool folded) const = 0;
    // Paints over a copy of the window picture under the button.
    virtual void PaintButton(QPainter& p, Glyph glyph, const QRectF& box, ButtonState state) const = 0;
    // visible: the part of the bitmap the browser shows.
    virtual void PaintRow(QPainter& p, const QRectF& visible, bool file, bool highlighted) const = 0;
    virtual void PaintScrollTrack(QPainter& p, const QRectF& box) const = 0;
    virtual void PaintScrollThumb(QPainter& p, const QRectF& box) const = 0;
    // Paints over a copy of the window picture under the bar.
    virtual void PaintBar(QPainter& p, const QRectF& groove, BarLook look) const = 0;
    virtual void PaintBarHandle(QPainter& p, const QRectF& box) const = 0;
    virtual void PaintDirUp(QPainter& p, const QRectF& box) const = 0;
    virtual void PaintOptionsBack(QPainter& p, const QRectF& box) const = 0;

    // The window picture under rect (list shown).
    QImage Under(const QRect& rect) const;

private:
    QImage Blank(QSize size) const;

    SkinLayout layout_;
    // The pixels per skin pixel the parts are drawn at: 1, or 2 for the twins.
    mutable int scale_ = 1;
    mutable std::optional<QImage> window_[2][2];
};
