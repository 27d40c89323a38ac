/*
 * Builds shapes as painter paths and shades them with gradients, edges, halos and streaks, working
 * in whatever coordinates the painter is set to. Most helpers either return a path or gradient, or
 * draw through the given painter and put its state back. Two work on raw pixels instead:
 * PaintBrushed takes the painter off its image for a while, and GuardKey runs on a finished image,
 * relying on MatchesKey to decide which colours are too close to the key.
 */
#include "skin_painting.h"

#include <QFont>
#include <QtMath>
#include <cstdlib>
#include <vector>

// Alpha is mixed along with the colour channels. Nothing clamps the result, so t has to stay
// within 0..1; 100 and 200 at t = 0.25 give 125.
QColor Mix(const QColor& a, const QColor& b, qreal t) {
    auto lerp = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

// The gradient is fixed to painter coordinates, not to the shape filled with it, so pass the
// shape's own top and bottom. Beyond them the end colours continue.
QLinearGradient Vertical(qreal top, qreal bottom, std::initializer_list<std::pair<qreal, QColor>> stops) {
    QLinearGradient g(0, top, 0, bottom);
    for (const auto& [at, colour] : stops) g.setColorAt(at, colour);
    return g;
}

QPainterPath Rounded(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath GlyphPath(Glyph glyph, const QRectF& box) {
    const qreal s = qMin(box.width(), box.height());
    const QPointF c = box.center();
    QPainterPath path;
    switch (glyph) {
    case Glyph::Play: {
        // Optically centred: the triangle's weight sits left of its box centre.
        const qreal h = s, w = s * 0.88;
        // Only 0.42 of the width lies left of the centre. For s = 10 the triangle is 8.8 wide and
        // runs from about 3.7 left to 5.1 right.
        const QPointF o(c.x() - w * 0.42, c.y());
        path.moveTo(o + QPointF(0, -h / 2));
        path.lineTo(o + QPointF(w, 0));
        path.lineTo(o + QPointF(0, h / 2));
        path.closeSubpath();
        break;
    }
    case Glyph::Stop:
        path.addRoundedRect(QRectF(c.x() - s * 0.43, c.y() - s * 0.43, s * 0.86, s * 0.86), s * 0.1, s * 0.1);
        break;
    case Glyph::Exit: {
        const qreal r = s / 2, t = s * 0.13;
        // The bar is built around the origin so that each transform turns it about its own middle
        // before moving it to the centre. The two are united because under the default odd-even
        // fill their crossing would otherwise be a hole.
        QPainterPath bar;
        bar.addRoundedRect(QRectF(-r, -t, 2 * r, 2 * t), t, t);
        QTransform a, b;
        a.translate(c.x(), c.y());
        a.rotate(45);
        b.translate(c.x(), c.y());
        b.rotate(-45);
        path = a.map(bar).united(b.map(bar));
        break;
    }
    case Glyph::Menu: {
        // For s = 10 this gives bars 11 wide and 2 high with centres 4 apart, 10 high in all.
        const qreal w = s * 1.1, t = s * 0.2, gap = s * 0.2;
        for (int i = -1; i <= 1; ++i)
            path.addRoundedRect(QRectF(c.x() - w / 2, c.y() + i * (t + gap) - t / 2, w, t), t / 3, t / 3);
        break;
    }
    case Glyph::Up: {
        const qreal w = s, h = s * 0.6;
        path.moveTo(c + QPointF(0, -h / 2));
        path.lineTo(c + QPointF(w / 2, h / 2));
        path.lineTo(c + QPointF(-w / 2, h / 2));
        path.closeSubpath();
        break;
    }
    case Glyph::Folder: {
        const qreal w = s, h = s * 0.72;
        const QRectF r(c.x() - w / 2, c.y() - h / 2, w, h);
        path.addRoundedRect(r.adjusted(0, h * 0.18, 0, 0), 1, 1);
        path.addRoundedRect(QRectF(r.left(), r.top(), w * 0.45, h * 0.4), 1, 1);
        path = path.simplified();
        break;
    }
    case Glyph::Film: {
        const qreal w = s, h = s * 0.78;
        const QRectF r(c.x() - w / 2, c.y() - h / 2, w, h);
        path.addRoundedRect(r, 1, 1);
        QPainterPath holes;
        const qreal hole = w * 0.16;
        for (int i = 0; i < 3; ++i) {
            // Holes start at 0.14, 0.43 and 0.72 of the height. For s = 10 the film is 7.8 high
            // and the last 1.6-high hole ends near 7.2, still inside.
            const qreal y = r.top() + h * (0.14 + i * 0.29);
            holes.addRect(QRectF(r.left() + w * 0.08, y, hole, hole));
            holes.addRect(QRectF(r.right() - w * 0.08 - hole, y, hole, hole));
        }
        path = path.subtracted(holes);
        break;
    }
    }
    return path;
}

void StrokeEdge(QPainter& p, const QPainterPath& shape, const QColor& top, const QColor& bottom, qreal inset) {
    const QRectF b = shape.boundingRect();
    p.save();
    // A pen straddles the path, so it is drawn twice as wide as wanted and the clip removes the
    // outer half: an inset of 1 uses a 2-wide pen and leaves 1 inside.
    p.setClipPath(shape, Qt::IntersectClip);
    QPen pen(QBrush(Vertical(b.top(), b.bottom(), {{0, top}, {1, bottom}})), inset * 2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.restore();
}

void PaintGlow(QPainter& p, const QPainterPath& path, const QColor& colour, qreal radius) {
    p.save();
    p.setBrush(Qt::NoBrush);
    // Strokes go from widest and faintest to narrowest and strongest, and their overlap builds the
    // fade. Radius 3 gives 6 strokes, from width 6 at about 0.04 of the colour's alpha to width 1
    // at about 0.23.
    const int steps = qMax(2, int(radius * 2));
    for (int i = steps; i >= 1; --i) {
        QColor c = colour;
        c.setAlphaF(colour.alphaF() * 0.35 / steps * (steps - i + 1) / 1.5);
        p.setPen(QPen(c, radius * 2 * i / steps, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    p.restore();
}

QPainterPath TextPath(const QString& text, const QString& family, int pixelSize, int weight, QPointF baseline,
                      qreal letterSpacing) {
    QFont font(family);
    // Pixels rather than points keep the text size independent of the screen's DPI.
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    font.setHintingPreference(QFont::PreferFullHinting);
    if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    QPainterPath path;
    path.addText(baseline, font, text);
    return path;
}

void PaintEngraved(QPainter& p, const QPainterPath& shape, const QBrush& ink, const QColor& shine, QPointF offset) {
    // The shine goes down first so that the ink covers all but its offset rim.
    p.fillPath(shape.translated(offset), shine);
    p.fillPath(shape, ink);
}

// The painter must be active on a 32-bit QImage, since the device is cast without a check. Only
// its transform and render hints survive the call; pen, brush and clip return to their defaults,
// so set those afterwards.
void PaintBrushed(QPainter& p, const QPainterPath& area, quint32 seed, int strength) {
    // Works on the pixels, so the painter steps aside meanwhile.
    QImage& image = *static_cast<QImage*>(p.device());
    const QPainter::RenderHints hints = p.renderHints();
    const QTransform transform = p.worldTransform();
    p.end();
    QImage mask(image.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter m(&mask);
        m.setTransform(transform);
        m.setRenderHint(QPainter::Antialiasing);
        m.fillPath(area, Qt::white);
    }
    // The multiplier spreads neighbouring seeds far apart, and the + 1 keeps seed 0 from starting
    // at zero.
    quint32 state = seed * 2654435761u + 1;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return int(state >> 24) - 128;  // -128..127
    };
    // Each row is a slow walk with some fine grain on top: long streaks, no dots.
    std::vector<int> walk(image.width());
    for (int y = 0; y < image.height(); ++y) {
        // At strength 16 the row shade lies within -8..7. Numbers are drawn for every pixel, even
        // outside the area, so the streaks depend on the image size and not on the area's shape.
        const int rowShade = next() * strength / 256;
        int drift = 0;
        for (int x = 0; x < image.width(); ++x) {
            drift = (drift * 15 + next()) / 16;
            walk[x] = rowShade + drift * strength / 96;
        }
        const uchar* m = mask.constScanLine(y);
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!m[x]) continue;
            // Partly covered edge pixels get a proportional share of the change, which keeps the
            // area's border smooth.
            const int d = walk[x] * m[x] / 255;
            line[x] = qRgb(qBound(0, qRed(line[x]) + d, 255), qBound(0, qGreen(line[x]) + d, 255),
                           qBound(0, qBlue(line[x]) + d, 255));
        }
    }
    p.begin(&image);
    p.setTransform(transform);
    p.setRenderHints(hints);
}

void PaintGrip(QPainter& p, const QRectF& box, const QColor& dark, const QColor& light, int ridges, bool vertical) {
    p.save();
    // Without antialiasing the one-pixel lines stay crisp.
    p.setRenderHint(QPainter::Antialiasing, false);
    const qreal span = vertical ? box.height() : box.width();
    const qreal pitch = span / ridges;
    for (int i = 0; i < ridges; ++i) {
        // Each dark and light pair sits about the middle of its pitch: a span of 20 from 0 with 4
        // ridges puts the dark lines at 1, 6, 11 and 16.
        const int at = int((vertical ? box.top() : box.left()) + pitch * (i + 0.5) - 1);
        if (vertical) {
            p.fillRect(QRectF(box.left(), at, box.width(), 1), dark);
            p.fillRect(QRectF(box.left(), at + 1, box.width(), 1), light);
        } else {
            p.fillRect(QRectF(at, box.top(), 1, box.height()), dark);
            p.fillRect(QRectF(at + 1, box.top(), 1, box.height()), light);
        }
    }
    p.restore();
}

bool MatchesKey(QRgb pixel, const QColor& key) {
    return std::abs(qRed(pixel) - key.red()) <= 4 && std::abs(qGreen(pixel) - key.green()) <= 4 &&
           std::abs(qBlue(pixel) - key.blue()) <= 4;
}

// The body must already be in image pixels, because the mask is painted without a transform;
// SkinArtist::Window scales the outline before passing it.
void GuardKey(QImage& image, const QPainterPath& body, const QColor& key) {
    QImage inside(image.size(), QImage::Format_Grayscale8);
    inside.fill(0);
    {
        QPainter m(&inside);
        m.fillPath(body, Qt::white);
    }
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uchar* in = inside.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (in[x] && MatchesKey(line[x], key)) {
                // Moving green by 9 clears the tolerance of 4, and moving it towards the middle
                // keeps it within 0..255: a key green of 154 gives 145, and 0 gives 9.
                const int g = key.green() > 127 ? key.green() - 9 : key.green() + 9;
                line[x] = qRgb(qRed(line[x]), g, qBlue(line[x]));
            }
        }
    }
}

// The circle is centred on the square's far corner, so subtracting it leaves just the sliver that
// hugs the meeting point. Negative directions give a rectangle of negative size, hence
// normalized().
QPainterPath Fillet(QPointF corner, qreal r, int dx, int dy) {
    QPainterPath square;
    square.addRect(QRectF(corner, corner + QPointF(dx * r, dy * r)).normalized());
    QPainterPath round;
    round.addEllipse(corner + QPointF(dx * r, dy * r), r, r);
    return square.subtracted(round);
}

QPainterPath FoldTab(const QRectF& handle, bool onLeft, qreal radius) {
    // Reaches a few pixels into the body so the union has no seam.
    const QRectF tab = onLeft ? handle.adjusted(0, 0, radius + 2, 0) : handle.adjusted(-radius - 2, 0, 0, 0);
    QPainterPath path = Rounded(tab, radius);
    // Taking radius + 2 off again leads back to the handle's own inner edge, where it meets the
    // body; the fillets sit there, above and below the tab.
    path = path.united(Fillet(onLeft ? tab.topRight() - QPointF(radius + 2, 0) : tab.topLeft() + QPointF(radius + 2, 0),
                              radius, onLeft ? -1 : 1, -1));
    path = path.united(Fillet(onLeft ? tab.bottomRight() - QPointF(radius + 2, 0)
                                     : tab.bottomLeft() + QPointF(radius + 2, 0),
                              radius, onLeft ? -1 : 1, 1));
    return path;
}

void PaintProgressBar(QPainter& p, const QRectF& groove, BarLook look, const BarPalette& c) {
    const QPainterPath track = Rounded(groove, groove.height() / 2);
    p.fillPath(track, Vertical(groove.top(), groove.bottom(), {{0, c.grooveTop}, {1, c.grooveBottom}}));
    StrokeEdge(p, track, c.edgeTop, c.edgeBottom, 1);
    if (look == BarLook::Empty) return;
    // An 11-high groove leaves a 7-high fill. The fill spans the whole length, as the look selects
    // colours and not a position.
    const QRectF inner = groove.adjusted(2, 2, -2, -2);
    const QPainterPath fill = Rounded(inner, inner.height() / 2);
    if (look == BarLook::Loaded)
        p.fillPath(fill, Vertical(inner.top(), inner.bottom(), {{0, c.loadedTop}, {1, c.loadedBottom}}));
    else
        p.fillPath(fill, Vertical(inner.top(), inner.bottom(),
                                  {{0, c.playedTop}, {0.5, c.playedMiddle}, {1, c.playedBottom}}));
}
