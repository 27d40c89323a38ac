// "metal": brushed aluminium with bevelled edges; the player on the left and
// the list in a drawer on the right that slides into the body.
#include "skins.h"

namespace {

const QColor kBorder(78, 82, 88);
// Also the ground behind the scroll track and thumb. These parts are separate images laid over the
// drawer's panel, so they must share its colour or their edges would show.
const QColor kPanel(230, 232, 235);  // list panel and row background
const QColor kGlyph(60, 60, 60);
const QColor kAccent(45, 120, 214);

// Positions come from two sources that have to agree: Layout() places the controls, while the
// body, drawer, panel, grille and status strip are fixed numbers here. PaintBody and its helpers
// draw in window coordinates; the other overrides each draw one part in that part's own image,
// with its origin at the top left.
class MetalSkin final : public SkinArtist {
public:
    MetalSkin() : SkinArtist(MetalLayout()) {}

protected:
    // The size is repeated elsewhere: the gradient in PaintBody ends at 431 and the fillets in
    // Outline sit at x = 461, so they have to change with it.
    QRectF MainBody() const { return QRectF(0, 0, 461, 431); }
    // Starts 21 pixels inside the body, whose right edge is at 461. The union in Outline thereby
    // swallows the drawer's rounded left corners, and the two read as one piece.
    QRectF Drawer() const { return QRectF(440, 38, 158, 354); }
    // The tab keeps its size in both states and only moves. Outline and PaintBody both take it
    // from here, so the tab's shape and its grip stay together.
    QRectF Handle(bool folded) const {
        const QPoint at = folded ? Layout().foldIn : Layout().foldOut;
        return QRectF(at, Layout().fold);
    }

    // Builds the silhouette as a union of body, drawer, fillets and fold tab; folded, just body
    // and tab remain. PaintBody strokes this path as well as filling it, so no edges may be left
    // inside the shape, or they would appear as lines across the metal.
    QPainterPath Outline(bool folded) const override {
        QPainterPath path = Rounded(MainBody(), 14);
        if (!folded) {
            path = path.united(Rounded(Drawer(), 9));
            // The fillets soften the two inner corners where the drawer leaves the body. The signs
            // point into the open side: right and up at (461, 38), right and down at (461, 392).
            path = path.united(Fillet(QPointF(461, Drawer().top()), 6, 1, -1));
            path = path.united(Fillet(QPointF(461, Drawer().bottom()), 6, 1, 1));
        }
        path = path.united(FoldTab(Handle(folded), false, 3));
        return path.simplified();
    }

    void PaintBody(QPainter& p, bool folded) const override {
        const QPainterPath outline = Outline(folded);
        p.fillPath(outline, Vertical(0, 431, {{0, QColor(222, 225, 228)}, {0.5, QColor(200, 204, 208)},
                                              {1, QColor(176, 180, 185)}}));
        PaintBrushed(p, outline, 7, 9);

        // The wide light bevel goes first and the thin dark border over it; in the other order the
        // bevel would cover the border.
        StrokeEdge(p, outline, QColor(255, 255, 255, 220), QColor(120, 124, 130, 200), 2);
        StrokeEdge(p, outline, kBorder, QColor(56, 59, 64), 1);

        // When folded, the outline ends at the body, and the list panel, which starts at x = 460,
        // would be painted outside it.
        if (!folded) PaintDrawer(p);
        PaintScreen(p);
        PaintTitle(p);
        PaintGrille(p);
        PaintFoldGrip(p, Handle(folded));
        // Seat of the progress bar.
        const QRectF bar = QRectF(Layout().progressBar).adjusted(-1, -1, 1, 1);
        // The upper colour is fully transparent, so just the lower rim catches light and the bar
        // looks sunk into the metal.
        StrokeEdge(p, Rounded(bar, bar.height() / 2).translated(0, 1), QColor(255, 255, 255, 0),
                   QColor(255, 255, 255, 200), 1);
    }

    // The player with a status strip below it that carries the time.
    void PaintScreen(QPainter& p) const {
        // united() on rectangles gives their common bounding box, so the player and the strip from
        // y = 315 to 339 share one recess. The strip does not come from the layout and has to be
        // moved by hand if the player moves.
        const QRectF frame = QRectF(Layout().player).adjusted(-4, -4, 4, 0).united(QRectF(17, 315, 431, 24));
        const QPainterPath recess = Rounded(frame, 5);
        p.fillPath(recess, Vertical(frame.top(), frame.bottom(), {{0, QColor(24, 25, 28)}, {1, QColor(40, 42, 46)}}));
        // Sunken bevel: shadow above, light below, against the aluminium.
        StrokeEdge(p, Rounded(frame.adjusted(-2, -2, 2, 2), 7), QColor(118, 122, 128, 200),
                   QColor(255, 255, 255, 230), 2);
        StrokeEdge(p, recess, QColor(12, 12, 14), QColor(60, 62, 66), 1);
        p.fillRect(QRectF(Layout().player).adjusted(-1, -1, 1, 1), QColor(8, 8, 9));
    }

    void PaintTitle(QPainter& p) const {
        const QPainterPath tvr = TextPath("TVR", "DejaVu Sans", 17, QFont::Black, QPointF(22, 30), -0.4);
        // Starts 2 pixels after the measured end of the first word, so the gap holds whatever
        // width the font gives it.
        const QPainterPath player = TextPath("Player", "DejaVu Sans", 17, QFont::Light,
                                             QPointF(tvr.boundingRect().right() + 2, 30));
        const QPainterPath word = tvr.united(player);
        PaintEngraved(p, word, QBrush(Vertical(14, 30, {{0, QColor(72, 76, 82)}, {1, QColor(98, 102, 108)}})),
                      QColor(255, 255, 255, 210), QPointF(0, 1));
    }

    void PaintGrille(QPainter& p) const {
        // A perforated speaker plate on the right of the deck.
        const QRectF plate(232, 354, 204, 54);
        p.setPen(Qt::NoPen);
        // Gives eight rows, from y = 358 to 400. Odd rows start at 7 instead of 4, half the pitch
        // of 6, which staggers the holes.
        for (qreal y = plate.top() + 4; y < plate.bottom() - 2; y += 6) {
            const bool odd = int((y - plate.top()) / 6) % 2;
            for (qreal x = plate.left() + (odd ? 7 : 4); x < plate.right() - 2; x += 6) {
                // The light dot is slightly larger and 0.7 lower, and the dark one then covers all
                // but a thin rim at its lower edge. Drawn the other way round, it would hide the
                // hole.
                p.setBrush(QColor(255, 255, 255, 200));
                p.drawEllipse(QPointF(x, y + 0.7), 1.6, 1.6);
                p.setBrush(QColor(70, 73, 78));
                p.drawEllipse(QPointF(x, y), 1.5, 1.5);
            }
        }
    }

    void PaintDrawer(QPainter& p) const {
        // The seam where the drawer meets the body.
        const QRectF d = Drawer();
        p.fillRect(QRectF(455, d.top() + 6, 1, d.height() - 12), QColor(110, 114, 120, 200));
        p.fillRect(QRectF(456, d.top() + 6, 1, d.height() - 12), QColor(255, 255, 255, 200));

        const QRectF panel(460, 64, 136, 304);
        const QPainterPath recess = Rounded(panel, 2);
        p.fillPath(recess, kPanel);
        StrokeEdge(p, Rounded(panel.adjusted(-1, -1, 1, 1), 3), QColor(120, 124, 130), QColor(255, 255, 255), 1);
        PaintEngraved(p, TextPath("PLAYLIST", "DejaVu Sans", 9, QFont::Bold, QPointF(463, 57), 1.5),
                      QColor(104, 108, 114), QColor(255, 255, 255, 200), QPointF(0, 1));
        // Header strip behind the up button and the level name: exactly the
        // place of the first row at the top level, which covers it whole there,
        // and clear of the scroll track beside it.
        const QRect list = Layout().list;
        // PreviewWindow relies on the same offsets: its first row starts at list.left() + 1 and
        // list.top() + 15, directly below this strip.
        const QRectF header(list.left() + 1, list.top(), list.width() - 3, 15);
        p.fillRect(header, Vertical(header.top(), header.bottom(), {{0, QColor(70, 74, 80)}, {1, QColor(48, 51, 56)}}));
        p.fillRect(QRectF(header.left(), header.bottom() - 1, header.width(), 1), QColor(30, 32, 35));
    }

    void PaintFoldGrip(QPainter& p, const QRectF& handle) const {
        PaintGrip(p, QRectF(handle.left() + 1, handle.center().y() - 8, 4, 16), QColor(110, 114, 120),
                  QColor(255, 255, 255), 4, true);
    }

    void PaintButton(QPainter& p, Glyph glyph, const QRectF& box, ButtonState state) const override {
        const bool pressed = state == ButtonState::Pressed;
        const bool over = state == ButtonState::Over;
        // The extra half pixel at the bottom makes room for the shadow: in a box 20 high the face
        // ends at 18.5 and the shadow, one pixel lower, at 19.5.
        const QRectF r = box.adjusted(1, 1, -1, -1.5);
        const QPainterPath face = Rounded(r, 4);
        // Drop shadow and the face.
        if (!pressed) p.fillPath(Rounded(r.translated(0, 1), 4), QColor(0, 0, 0, 45));
        // Pressed runs from dark to light, the reverse of the other two states, so the face looks
        // hollow. Each branch spells out its list type because a bare braced list cannot be an
        // operand of the conditional operator.
        p.fillPath(face, Vertical(r.top(), r.bottom(),
                                  pressed ? std::initializer_list<std::pair<qreal, QColor>>{
                                                {0, QColor(168, 172, 178)}, {1, QColor(212, 215, 219)}}
                                  : over  ? std::initializer_list<std::pair<qreal, QColor>>{
                                                {0, QColor(255, 255, 255)}, {1, QColor(214, 218, 222)}}
                                          : std::initializer_list<std::pair<qreal, QColor>>{
                                                {0, QColor(246, 247, 248)}, {1, QColor(194, 198, 203)}}));
        if (pressed)
            StrokeEdge(p, face, QColor(0, 0, 0, 70), QColor(0, 0, 0, 0), 2);
        else
            StrokeEdge(p, face, QColor(255, 255, 255), QColor(255, 255, 255, 60), 2);
        StrokeEdge(p, face, over ? QColor(70, 100, 140) : kBorder, over ? QColor(40, 64, 100) : QColor(58, 61, 66), 1);

        const qreal g = glyph == Glyph::Play ? 11 : glyph == Glyph::Stop ? 9 : glyph == Glyph::Exit ? 9 : 10;
        // The mark moves with the pressed face, which also loses its drop shadow above.
        const QPointF shift = pressed ? QPointF(1, 1) : QPointF(0, 0);
        const QRectF glyphBox(r.center() - QPointF(g / 2, g / 2) + shift, QSizeF(g, g));
        const QPainterPath mark = GlyphPath(glyph, glyphBox);
        if (over) PaintGlow(p, mark, QColor(80, 160, 255, 160), 2);
        PaintEngraved(p, mark, over ? QBrush(kAccent) : QBrush(pressed ? QColor(34, 34, 34) : kGlyph),
                      QColor(255, 255, 255, pressed ? 120 : 220), QPointF(0, 1));
    }

    void PaintRow(QPainter& p, const QRectF& v, bool file, bool highlighted) const override {
        // Fills the whole image, not just v, the part of the row that is visible; PreviewWindow
        // crops to that part when it draws the row.
        p.fillRect(p.viewport(), kPanel);
        const QRectF glyphBox(4, v.center().y() - 4, 8, 8);
        const QPainterPath glyph = GlyphPath(file ? Glyph::Film : Glyph::Folder, glyphBox);
        if (highlighted) {
            const QRectF bar = v.adjusted(0, 0, 0, 0);
            p.fillRect(bar, Vertical(bar.top(), bar.bottom(), {{0, QColor(112, 118, 127)}, {1, QColor(80, 85, 93)}}));
            p.fillRect(QRectF(bar.left(), bar.top(), bar.width(), 1), QColor(140, 146, 154));
            p.fillRect(QRectF(bar.left(), bar.bottom() - 1, bar.width(), 1), QColor(56, 60, 66));
            p.fillPath(glyph, QColor(212, 212, 212));
        } else {
            // QRectF::bottom() is top plus height, so the divider lies on the last pixel row
            // inside v.
            p.fillRect(QRectF(2, v.bottom() - 1, v.width() - 4, 1), QColor(210, 213, 217));
            p.fillPath(glyph, QColor(150, 154, 160));
        }
    }

    void PaintScrollTrack(QPainter& p, const QRectF& box) const override {
        p.fillRect(p.viewport(), kPanel);
        // The vertical position is counted from 0, not from box.top(), so box has to start at the
        // top of the image.
        const QPainterPath groove = Rounded(QRectF(box.center().x() - 2, 1, 4, box.height() - 2), 2);
        p.fillPath(groove, QColor(196, 200, 205));
        StrokeEdge(p, groove, QColor(140, 144, 150), QColor(255, 255, 255), 1);
    }

    void PaintScrollThumb(QPainter& p, const QRectF& box) const override {
        p.fillRect(p.viewport(), kPanel);
        // The half pixel inset puts the one pixel outline on whole pixels and keeps it inside the
        // image.
        const QPainterPath knob = Rounded(box.adjusted(0.5, 0.5, -0.5, -0.5), 2);
        p.fillPath(knob, Vertical(box.top(), box.bottom(), {{0, QColor(250, 251, 252)}, {1, QColor(176, 180, 186)}}));
        StrokeEdge(p, knob, QColor(100, 104, 110), QColor(70, 74, 80), 1);
        PaintGrip(p, QRectF(2, 3, box.width() - 4, 5), QColor(120, 124, 130), QColor(255, 255, 255), 2, true);
    }

    void PaintBar(QPainter& p, const QRectF& groove, BarLook look) const override {
        // The nine colours are matched by position, so their order matters. The first is repeated
        // as the ground in PaintBarHandle; change both together.
        PaintProgressBar(p, groove, look,
                         {QColor(120, 125, 131), QColor(156, 160, 166), QColor(78, 82, 88), QColor(130, 134, 140),
                          QColor(244, 246, 248), QColor(200, 204, 209),
                          QColor(140, 196, 255), QColor(66, 142, 230), QColor(34, 94, 176)});
    }

    void PaintBarHandle(QPainter& p, const QRectF& box) const override {
        p.fillRect(p.viewport(), QColor(120, 125, 131));
        const QPainterPath knob = Rounded(box.adjusted(0.5, 0.5, -0.5, -0.5), 2.5);
        p.fillPath(knob, Vertical(box.top(), box.bottom(), {{0, QColor(255, 255, 255)}, {1, QColor(186, 190, 196)}}));
        StrokeEdge(p, knob, QColor(70, 74, 80), QColor(50, 53, 58), 1);
        // A dark line beside a light one reads as a notch in the middle of the knob.
        p.fillRect(QRectF(box.center().x() - 1, 3, 1, box.height() - 6), QColor(120, 124, 130));
        p.fillRect(QRectF(box.center().x(), 3, 1, box.height() - 6), QColor(255, 255, 255));
    }

    void PaintDirUp(QPainter& p, const QRectF& box) const override {
        // The button has a fixed size, ending at x = 19 and y = 12, so it does not grow with the
        // layout's box.
        Q_UNUSED(box);
        const QPainterPath button = Rounded(QRectF(1, 1, 18, 11), 2.5);
        p.fillPath(button, Vertical(1, 12, {{0, QColor(96, 101, 108)}, {1, QColor(62, 66, 72)}}));
        StrokeEdge(p, button, QColor(255, 255, 255, 70), QColor(0, 0, 0, 90), 1);
        const QPainterPath arrow = GlyphPath(Glyph::Up, QRectF(6, 2.5, 8, 8));
        p.fillPath(arrow.translated(0, 1), QColor(0, 0, 0, 120));
        p.fillPath(arrow, QColor(212, 212, 212));
    }

    void PaintOptionsBack(QPainter& p, const QRectF& box) const override {
        p.fillRect(box, Vertical(box.top(), box.bottom(), {{0, QColor(224, 227, 230)}, {1, QColor(184, 188, 193)}}));
        QPainterPath all;
        all.addRect(box);
        PaintBrushed(p, all, 11, 9);
        // Nearly transparent colours keep this large mark a watermark that stays behind whatever
        // is shown on the page.
        const QPainterPath mark = TextPath("TVR", "DejaVu Sans", 110, QFont::Black, QPointF(22, box.bottom() - 22));
        PaintEngraved(p, mark, QColor(0, 0, 0, 14), QColor(255, 255, 255, 50), QPointF(0, 2));
    }
};

}  // namespace

// The class is local to this file, so callers get it through this function and see just the
// SkinArtist interface.
std::unique_ptr<SkinArtist> MakeMetalSkin() { return std::make_unique<MetalSkin>(); }
