// Drawing helpers shared by the built-in skins: gradients, bevels, glyphs,
// brushed metal and the colour-key guard.
#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <initializer_list>
#include <utility>

enum class Glyph { Play, Stop, Exit, Menu, Up, Folder, Film };
enum class ButtonState { Normal, Over, Pressed };
enum class BarLook { Empty, Loaded, Played };

QColor Mix(const QColor& a, const QColor& b, qreal t);

// A top-to-bottom gradient over [top, bottom] with stops at 0..1.
QLinearGradient Vertical(qreal top, qreal bottom, std::initializer_list<std::pair<qreal, QColor>> stops);

QPainterPath Rounded(const QRectF& rect, qreal radius);

// The glyph centred in box and as large as box allows (keeping its proportions).
QPainterPath GlyphPath(Glyph glyph, const QRectF& box);

// A one-pixel edge just inside shape, shaded from top to bottom: light over dark
// gives a raised edge, dark over light a sunken one.
void StrokeEdge(QPainter& p, const QPainterPath& shape, const QColor& top, const QColor& bottom, qreal inset = 0.5);

// A soft halo around path, fading out over radius pixels.
void PaintGlow(QPainter& p, const QPainterPath& path, const QColor& colour, qreal radius);

// Fills path with text so that it can be shaded like any other shape.
QPainterPath TextPath(const QString& text, const QString& family, int pixelSize, int weight, QPointF baseline,
                      qreal letterSpacing = 0);

// An engraved or embossed shape: a one-pixel offset copy in shine under the shape.
void PaintEngraved(QPainter& p, const QPainterPath& shape, const QBrush& ink, const QColor& shine, QPointF offset);

// Horizontal brushed-metal streaks over area: each row gets a slowly varying
// brightness. Deterministic for a given seed.
void PaintBrushed(QPainter& p, const QPainterPath& area, quint32 seed, int strength);

// Grip ridges across box (vertical ridges side by side when vertical is false).
void PaintGrip(QPainter& p, const QRectF& box, const QColor& dark, const QColor& light, int ridges, bool vertical);

// Colours inside the body that lie within 4 of the key on every channel would
// become holes in the window; push them away.
void GuardKey(QImage& image, const QPainterPath& body, const QColor& key);

// True when the colour would be cut out of the window by the key.
bool MatchesKey(QRgb pixel, const QColor& key);

// Fills the concave corner where two shapes meet at corner with a quarter
// round of radius r; (dx, dy) points from corner into the empty quadrant.
QPainterPath Fillet(QPointF corner, qreal r, int dx, int dy);

// The fold handle's tab: a rounded tab of the handle's size that sticks out of
// the body on one side (onLeft: out of the body's left edge).
QPainterPath FoldTab(const QRectF& handle, bool onLeft, qreal radius);

// Colours of a progress bar: a rounded groove, and the loaded and played
// fills inset two pixels into it.
struct BarPalette {
    QColor grooveTop, grooveBottom;
    QColor edgeTop, edgeBottom;
    QColor loadedTop, loadedBottom;
    QColor playedTop, playedMiddle, playedBottom;
};

void PaintProgressBar(QPainter& p, const QRectF& groove, BarLook look, const BarPalette& colours);
