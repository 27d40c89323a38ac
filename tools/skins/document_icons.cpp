/*
 * Draws the two 256 x 256 document icons from vector paths. Both start with Sheet, which paints an
 * empty page and hands back the image together with the rectangle left free for content. The icon
 * then opens a painter of its own on that image, draws its motif and finishes with Badge in the
 * lower right corner. Badge has to come last because it overlaps the end of the motif. The
 * geometry rests on fixed pixel numbers fitted to this canvas, so other sizes are scaled from the
 * finished image.
 */
#include "document_icons.h"

#include <QPainter>

#include "skin_painting.h"

namespace {

// Shared by the badge's play mark and by the skin icon's marked row, bar and first swatch. The
// highlighted row in ListIcon has amber values of its own and does not follow a change here.
const QColor kAmber(188, 136, 64);
const QColor kCharcoal(38, 39, 43);

// A sheet of paper with a folded corner; returns the painter ready to draw on it.
QImage Sheet(QRectF* content) {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF page(40, 16, 176, 224);
    const qreal fold = 44;
    QPainterPath sheet;
    sheet.moveTo(page.topLeft() + QPointF(10, 0));
    sheet.lineTo(page.right() - fold, page.top());
    sheet.lineTo(page.right(), page.top() + fold);
    sheet.lineTo(page.right(), page.bottom() - 10);
    sheet.quadTo(page.bottomRight(), page.bottomRight() - QPointF(10, 0));
    sheet.lineTo(page.left() + 10, page.bottom());
    sheet.quadTo(page.bottomLeft(), page.bottomLeft() - QPointF(0, 10));
    sheet.lineTo(page.left(), page.top() + 10);
    sheet.quadTo(page.topLeft(), page.topLeft() + QPointF(10, 0));
    // Soft shadow under the sheet.
    for (int i = 6; i >= 1; --i) p.fillPath(sheet.translated(0, i), QColor(0, 0, 0, 10));
    p.fillPath(sheet, Vertical(page.top(), page.bottom(), {{0, QColor(252, 252, 250)}, {1, QColor(226, 228, 230)}}));
    StrokeEdge(p, sheet, QColor(150, 152, 156), QColor(120, 122, 126), 1.5);
    // The flap fills the triangle cut off the sheet, between (172, 16), (172, 60) and (216, 60),
    // with its inner corner rounded by 6.
    QPainterPath dog;
    dog.moveTo(page.right() - fold, page.top());
    dog.lineTo(page.right() - fold, page.top() + fold - 6);
    dog.quadTo(page.right() - fold, page.top() + fold, page.right() - fold + 6, page.top() + fold);
    dog.lineTo(page.right(), page.top() + fold);
    dog.closeSubpath();
    p.fillPath(dog, Vertical(page.top(), page.top() + fold, {{0, QColor(255, 255, 255)}, {1, QColor(206, 208, 212)}}));
    StrokeEdge(p, dog, QColor(150, 152, 156), QColor(150, 152, 156), 1);
    *content = page.adjusted(20, fold + 8, -20, -20);
    return image;
}

// The product's badge: a charcoal disc with an amber play mark.
void Badge(QPainter& p, QPointF centre, qreal radius) {
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    // The copies overlap, so the shadow is darkest right under the disc, where all four add up,
    // and fades to a single layer at offset 4.
    for (int i = 4; i >= 1; --i) p.fillPath(disc.translated(0, i), QColor(0, 0, 0, 14));
    p.fillPath(disc, Vertical(centre.y() - radius, centre.y() + radius,
                              {{0, QColor(70, 72, 78)}, {1, QColor(26, 27, 29)}}));
    StrokeEdge(p, disc, QColor(255, 255, 255, 70), QColor(0, 0, 0, 200), 2);
    const qreal g = radius * 0.9;
    const QPainterPath play = GlyphPath(Glyph::Play, QRectF(centre - QPointF(g / 2, g / 2), QSizeF(g, g)));
    p.fillPath(play, Vertical(centre.y() - g / 2, centre.y() + g / 2,
                              {{0, QColor(255, 206, 134)}, {1, kAmber}}));
}

}  // namespace

QImage ListIcon() {
    QRectF content;
    QImage image = Sheet(&content);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Rows of a list, the second one highlighted as in the player.
    const qreal pitch = 22;
    for (int i = 0; i < 6; ++i) {
        const QRectF row(content.left(), content.top() + i * pitch, content.width(), pitch - 6);
        if (i == 1) {
            p.fillPath(Rounded(row.adjusted(-6, -3, 6, 3), 4),
                       Vertical(row.top(), row.bottom(), {{0, QColor(214, 160, 88)}, {1, QColor(160, 110, 46)}}));
        }
        const QColor ink = i == 1 ? QColor(255, 255, 255) : QColor(110, 112, 118);
        p.fillPath(GlyphPath(Glyph::Film, QRectF(row.left(), row.top() + 1, 14, 14)), ink);
        // The remainder varies the bar lengths yet gives the same icon on each run: 112, 75, 88,
        // 101, 64 and 77. The longest ends at x = 194, just inside the content's right edge at
        // 196.
        const qreal length = content.width() - 24 - (i * 37 % 50);
        p.fillPath(Rounded(QRectF(row.left() + 22, row.center().y() - 3, length, 6), 3),
                   i == 1 ? QColor(255, 255, 255) : QColor(150, 152, 158));
    }
    Badge(p, QPointF(176, 196), 38);
    return image;
}

QImage SkinIcon() {
    QRectF content;
    QImage image = Sheet(&content);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A miniature of a skinned window: a charcoal body, a screen and an amber bar.
    const QRectF body(content.left() - 4, content.top() + 2, content.width() + 8, 98);
    const QPainterPath shape = Rounded(body, 10);
    p.fillPath(shape.translated(0, 3), QColor(0, 0, 0, 40));
    p.fillPath(shape, Vertical(body.top(), body.bottom(), {{0, QColor(62, 64, 70)}, {1, kCharcoal}}));
    StrokeEdge(p, shape, QColor(255, 255, 255, 60), QColor(0, 0, 0, 160), 1.5);
    // Leaves a 36 pixel column on the left for the list rows and 26 pixels below for the bar.
    const QRectF screen(body.left() + 36, body.top() + 8, body.width() - 44, body.height() - 34);
    p.fillPath(Rounded(screen, 3), QColor(0, 0, 0));
    for (int i = 0; i < 5; ++i)
        p.fillRect(QRectF(body.left() + 8, screen.top() + 2 + i * 12, 22, 7), i == 1 ? kAmber : QColor(80, 82, 88));
    const QRectF bar(screen.left(), screen.bottom() + 10, screen.width(), 7);
    p.fillPath(Rounded(bar, 3.5), QColor(14, 14, 16));
    p.fillPath(Rounded(QRectF(bar.left(), bar.top(), bar.width() * 0.6, bar.height()), 3.5),
               Vertical(bar.top(), bar.bottom(), {{0, QColor(255, 206, 134)}, {1, kAmber}}));
    // Swatches of the two built-in looks.
    const QColor swatches[] = {kAmber, QColor(196, 200, 205), QColor(45, 120, 214)};
    // The dots are centred at x = 68, 94 and 120, so the last one ends at 130, clear of the badge,
    // whose disc begins at 138.
    for (int i = 0; i < 3; ++i) {
        QPainterPath dot;
        dot.addEllipse(QPointF(content.left() + 8 + i * 26, content.bottom() - 12), 10, 10);
        p.fillPath(dot, swatches[i]);
        StrokeEdge(p, dot, QColor(255, 255, 255, 120), QColor(0, 0, 0, 90), 1.5);
    }
    Badge(p, QPointF(176, 196), 38);
    return image;
}
