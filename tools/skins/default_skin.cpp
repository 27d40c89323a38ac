// "default": a dark charcoal body with amber accents; the list hangs off the
// left of the player as a wing that folds away.
#include "skins.h"

namespace {

// Amber in three strengths: the plain one for marks at rest, the bright one for hovered marks and
// the exit cross, the deep one for the dark end of edges and gradients.
const QColor kAmber(188, 136, 64);
const QColor kAmberBright(255, 206, 134);
const QColor kAmberDeep(140, 96, 40);
const QColor kEdge(10, 10, 11);
const QColor kPanel(21, 22, 24);  // list panel and row background
const QColor kInk(154, 156, 160);

// Outline() gives the window's silhouette, and PaintBody() fills it and paints the fixed parts on
// top; the other overrides each draw one separate piece. Some places come from Layout() while the
// body, wing and list panel are written out in numbers, so a change to the layout has to be
// matched here by hand.
class DefaultSkin final : public SkinArtist {
public:
    DefaultSkin() : SkinArtist(DefaultLayout()) {}

protected:
    // The player's body, the list wing on its left and the fold tab.
    QRectF MainBody() const { return QRectF(149, 0, 743 - 149, 395); }
    // Reaches x 157, 8 px under the body that starts at 149. That hides the wing's right corners,
    // whose radius is also 8, and leaves no gap at the joint.
    QRectF Wing() const { return QRectF(7, 24, 150, 347); }
    QRectF Handle(bool folded) const {
        // Folding moves the tab but keeps its size.
        const QPoint at = folded ? Layout().foldIn : Layout().foldOut;
        return QRectF(at, Layout().fold);
    }

    QPainterPath Outline(bool folded) const override {
        QPainterPath path = Rounded(MainBody(), 9);
        if (!folded) {
            path = path.united(Rounded(Wing(), 8));
            // The wing meets the body in two inward corners, at (149, 24) and (149, 371); these
            // fillets round them off.
            path = path.united(Fillet(QPointF(149, Wing().top()), 6, -1, -1));
            path = path.united(Fillet(QPointF(149, Wing().bottom()), 6, -1, 1));
        }
        path = path.united(FoldTab(Handle(folded), true, 3));
        // Merges the pieces into one contour, so that stroking the rim draws no seams where they
        // overlap.
        return path.simplified();
    }

    void PaintBody(QPainter& p, bool folded) const override {
        const QPainterPath outline = Outline(folded);
        p.fillPath(outline, Vertical(0, 395, {{0, QColor(56, 58, 63)}, {0.12, QColor(43, 44, 48)},
                                              {0.7, QColor(33, 34, 37)}, {1, QColor(26, 27, 29)}}));
        // Rim: a dark line against the key, a faint light line inside it.
        StrokeEdge(p, outline, QColor(255, 255, 255, 46), QColor(255, 255, 255, 10), 2);
        // Has to follow the wider light stroke: it covers the middle of that line and leaves the
        // inner part showing.
        StrokeEdge(p, outline, kEdge, kEdge, 1);

        PaintPlayerRecess(p);
        // A folded outline has no wing, so the panel would be painted outside the window's shape.
        if (!folded) PaintListPanel(p);
        PaintFoldGrip(p, Handle(folded));
        PaintControlsStrip(p);
    }

    void PaintPlayerRecess(QPainter& p) const {
        const QRectF frame = QRectF(Layout().player).adjusted(-2, -2, 2, 2);
        const QPainterPath recess = Rounded(frame, 3);
        p.fillPath(recess, QColor(0, 0, 0));
        // The light copy, 1 px lower, goes first; the dark edge then covers most of it and leaves
        // a lit lower lip that makes the recess look sunk.
        StrokeEdge(p, recess.translated(0, 1), QColor(0, 0, 0, 0), QColor(255, 255, 255, 34), 1);
        StrokeEdge(p, recess, QColor(4, 4, 5), QColor(12, 12, 13), 1);
    }

    void PaintListPanel(QPainter& p) const {
        // Spans x 10 to 154 and y 31 to 360 inside the wing, which ends at y 371. The 11 px left
        // below hold the caption, whose baseline is at 367.
        const QRectF panel(10, 31, 144, 329);
        const QPainterPath recess = Rounded(panel, 4);
        p.fillPath(recess, kPanel);
        StrokeEdge(p, recess.translated(0, 1), QColor(0, 0, 0, 0), QColor(255, 255, 255, 30), 1);
        StrokeEdge(p, recess, QColor(6, 6, 7), QColor(13, 13, 14), 1);
        // The scroll bar sits in its own channel beside the rows.
        const QRect bar = Layout().scrollbar;
        // A 1 px line, 2 px left of the bar, from y 34 to 357: the panel's height less 3 px at
        // each end.
        p.fillRect(QRectF(bar.left() - 2, panel.top() + 3, 1, panel.height() - 6), QColor(30, 31, 34));
        // A small caption under the list.
        p.fillPath(TextPath("PLAYLIST", "DejaVu Sans", 8, QFont::Bold, QPointF(16, 367), 1.2), kAmber);
    }

    void PaintFoldGrip(QPainter& p, const QRectF& handle) const {
        // Three amber studs down the tab.
        for (int i = 0; i < 3; ++i) {
            // The offsets are -7, 0 and 7, so the middle stud sits at the tab's centre.
            const QPointF c(handle.left() + 3.5, handle.center().y() + (i - 1) * 7);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 160));
            p.drawEllipse(c + QPointF(0, 0.6), 1.8, 1.8);
            p.setBrush(kAmber);
            p.drawEllipse(c, 1.4, 1.4);
        }
    }

    void PaintControlsStrip(QPainter& p) const {
        // Word mark under the transport buttons.
        const QPainterPath tvr = TextPath("TVR", "DejaVu Sans", 13, QFont::Black, QPointF(165, 389), -0.3);
        // Starts from the measured right edge of the first word, so the two stay together when the
        // font's widths differ.
        const QPainterPath player = TextPath("Player", "DejaVu Sans", 13, QFont::Light,
                                             QPointF(tvr.boundingRect().right() + 1.5, 389));
        p.fillPath(tvr, Vertical(378, 390, {{0, kAmberBright.darker(110)}, {1, kAmber}}));
        p.fillPath(player, kInk);
        // A fine amber line runs from the word mark towards the menu button.
        const qreal from = player.boundingRect().right() + 10;
        // The colour is kAmber's, with alpha falling from 150 to 0 at x 680, so the line has no
        // visible end.
        QLinearGradient line(from, 0, 680, 0);
        line.setColorAt(0, QColor(188, 136, 64, 150));
        line.setColorAt(1, QColor(188, 136, 64, 0));
        p.fillRect(QRectF(from, 384, 680 - from, 1), line);
        // Seat of the progress bar: a soft shadow around the groove.
        const QRectF bar = QRectF(Layout().progressBar).adjusted(-1, -1, 1, 1);
        p.fillPath(Rounded(bar, bar.height() / 2), QColor(0, 0, 0, 70));
    }

    // Works in layers: the face, its edges, then glow, shadow and glyph. The exit button goes its
    // own way on hover, with an amber face and a dark cross, where the others keep a dark face and
    // light up the mark.
    void PaintButton(QPainter& p, Glyph glyph, const QRectF& box, ButtonState state) const override {
        QPainterPath face;
        QRectF glyphBox;
        if (glyph == Glyph::Menu) {
            // The inset makes the face 1 px lower than the box, and the radius is half of that: a
            // box 16 high gives a face of 15 and a radius of 7.5, so the ends are full half
            // circles.
            face = Rounded(box.adjusted(0.5, 0.5, -0.5, -0.5), box.height() / 2 - 0.5);
            glyphBox = QRectF(7, 5, 6, 6);
        } else {
            const qreal r = qMin(box.width(), box.height()) / 2 - 0.5;
            // The small exit disc sits on a pixel centre so its cross stays crisp.
            const QPointF centre = glyph == Glyph::Exit ? QPointF(6.5, 6.5) : box.center();
            face.addEllipse(centre, r, r);
            // Side of the square that holds the glyph. For exit, 7.4 around 6.5 spans 2.8 to 10.2.
            const qreal g = glyph == Glyph::Exit ? 7.4 : glyph == Glyph::Play ? 8 : 7;
            glyphBox = QRectF(centre - QPointF(g / 2, g / 2), QSizeF(g, g));
        }
        const bool pressed = state == ButtonState::Pressed;
        const bool over = state == ButtonState::Over;
        const bool exit = glyph == Glyph::Exit;

        // Face.
        if (exit && !pressed && over) {
            p.fillPath(face, Vertical(box.top(), box.bottom(), {{0, QColor(236, 176, 96)}, {1, QColor(176, 118, 48)}}));
        } else if (pressed) {
            p.fillPath(face, Vertical(box.top(), box.bottom(), {{0, QColor(14, 14, 16)}, {1, QColor(40, 41, 45)}}));
        } else {
            p.fillPath(face, Vertical(box.top(), box.bottom(),
                                      {{0, over ? QColor(76, 78, 84) : QColor(64, 66, 71)},
                                       {1, over ? QColor(40, 41, 45) : QColor(33, 34, 37)}}));
        }
        // A pressed button loses this light edge, and its face gradient runs from dark to light,
        // so it looks pushed in.
        if (!pressed) StrokeEdge(p, face, QColor(255, 255, 255, over ? 70 : 50), QColor(255, 255, 255, 0), 1.5);
        StrokeEdge(p, face, over && !exit ? kAmber : kEdge, over && !exit ? kAmberDeep : kEdge, 0.8);

        // Glyph, and the menu button's caption.
        const QPointF shift = pressed ? QPointF(1, 1) : QPointF(0, 0);
        // Glyph and caption take the same 1 px shift, so they move together when pressed.
        QPainterPath mark = GlyphPath(glyph, glyphBox).translated(shift);
        if (glyph == Glyph::Menu)
            mark = mark.united(TextPath("MENU", "DejaVu Sans", 7, QFont::Bold, QPointF(17, 11) + shift, 0.4));
        // The small exit cross is drawn bright so it reads at its size.
        const QColor ink = exit && over ? QColor(28, 22, 14)
                           : exit       ? kAmberBright
                           : pressed    ? kAmberDeep.lighter(115)
                           : over       ? kAmberBright
                                        : kAmber;
        // Glow and shadow must come before the ink or they would dull it. The exit cross gets no
        // glow, being dark on amber when hovered.
        if (over && !exit) PaintGlow(p, mark, QColor(255, 190, 100, 200), 2.5);
        if (!pressed) p.fillPath(mark.translated(0, 1), QColor(0, 0, 0, 150));
        p.fillPath(mark, ink);
    }

    void PaintRow(QPainter& p, const QRectF& v, bool file, bool highlighted) const override {
        // Fills the whole viewport and not just v, so the corners outside the rounded bar show the
        // panel's colour.
        p.fillRect(p.viewport(), kPanel);
        const QRectF glyphBox(4, v.center().y() - 4, 8, 8);
        if (highlighted) {
            // One pixel stays free above and below, which keeps the bar apart from its neighbours.
            const QPainterPath bar = Rounded(v.adjusted(0, 1, 0, -1), 3);
            p.fillPath(bar, Vertical(v.top(), v.bottom(), {{0, QColor(172, 122, 60)}, {0.5, QColor(146, 100, 44)},
                                                           {1, QColor(112, 74, 30)}}));
            StrokeEdge(p, bar, QColor(232, 184, 118), QColor(96, 62, 22), 1);
            p.fillPath(GlyphPath(file ? Glyph::Film : Glyph::Folder, glyphBox), QColor(255, 240, 216));
        } else {
            // QRectF's bottom is the true lower edge, so a row from 0 to 20 gets its separator on
            // the last pixel line, 19.
            p.fillRect(QRectF(3, v.bottom() - 1, v.width() - 6, 1), QColor(31, 32, 35));
            p.fillPath(GlyphPath(file ? Glyph::Film : Glyph::Folder, glyphBox), QColor(112, 84, 46));
        }
    }

    void PaintScrollTrack(QPainter& p, const QRectF& box) const override {
        p.fillRect(p.viewport(), kPanel);
        // Three pixels wide around the centre: in a box 9 px wide it runs from x 3 to 6.
        const QPainterPath groove = Rounded(QRectF(box.center().x() - 1.5, 1, 3, box.height() - 2), 1.5);
        p.fillPath(groove, QColor(6, 6, 7));
        StrokeEdge(p, groove.translated(0.5, 0.5), QColor(0, 0, 0, 0), QColor(255, 255, 255, 30), 0.7);
    }

    void PaintScrollThumb(QPainter& p, const QRectF& box) const override {
        p.fillRect(p.viewport(), kPanel);
        QPainterPath knob;
        knob.addEllipse(box.center(), box.width() / 2 - 0.5, box.height() / 2 - 0.5);
        p.fillPath(knob, Vertical(box.top(), box.bottom(), {{0, kAmberBright}, {0.5, kAmber}, {1, kAmberDeep}}));
        StrokeEdge(p, knob, QColor(0, 0, 0, 120), QColor(0, 0, 0, 200), 0.6);
    }

    void PaintBar(QPainter& p, const QRectF& groove, BarLook look) const override {
        // The shared helper does the drawing for each look; this skin only supplies the colours.
        PaintProgressBar(p, groove, look,
                         {QColor(4, 4, 5), QColor(16, 16, 18), QColor(0, 0, 0), QColor(70, 72, 78),
                          QColor(92, 80, 64), QColor(62, 54, 44),
                          QColor(255, 214, 150), QColor(222, 162, 80), kAmberDeep});
    }

    void PaintBarHandle(QPainter& p, const QRectF& box) const override {
        p.fillRect(p.viewport(), QColor(8, 8, 9));
        // Leaves a 1 px dark column on each side, so a box 5 px wide shows a handle of 3.
        p.fillRect(QRectF(1, 0, box.width() - 2, box.height()),
                   Vertical(box.top(), box.bottom(), {{0, QColor(255, 250, 240)}, {1, QColor(226, 200, 160)}}));
    }

    void PaintDirUp(QPainter& p, const QRectF& box) const override {
        Q_UNUSED(box);  // the button keeps to the left; the level name starts at x 22
        const QPainterPath button = Rounded(QRectF(1, 2, 19, 12), 3);
        // The gradient's 2 to 14 is the button's own height span; move both together.
        p.fillPath(button, Vertical(2, 14, {{0, QColor(58, 60, 65)}, {1, QColor(36, 37, 40)}}));
        StrokeEdge(p, button, QColor(255, 255, 255, 40), QColor(0, 0, 0, 120), 1);
        const QPainterPath arrow = GlyphPath(Glyph::Up, QRectF(6, 4, 9, 9));
        p.fillPath(arrow.translated(0, 1), QColor(0, 0, 0, 150));
        p.fillPath(arrow, kAmber);
    }

    void PaintOptionsBack(QPainter& p, const QRectF& box) const override {
        // The centre lies below the middle: in a box 200 high it is at 100 + 70 = 170.
        QRadialGradient glow(box.center() + QPointF(0, box.height() * 0.35), box.width() * 0.7);
        glow.setColorAt(0, QColor(60, 46, 28));
        glow.setColorAt(0.6, QColor(28, 28, 31));
        glow.setColorAt(1, QColor(18, 18, 20));
        p.fillRect(box, glow);
        const QPainterPath mark = TextPath("TVR", "DejaVu Sans", 120, QFont::Black, QPointF(24, box.bottom() - 24));
        // Alpha 8 of 255 is about 3 percent, just enough for a watermark behind the options.
        p.fillPath(mark, QColor(255, 255, 255, 8));
    }
};

}  // namespace

// The class is local to its file, so this is the way to get one; the caller owns the result.
std::unique_ptr<SkinArtist> MakeDefaultSkin() { return std::make_unique<DefaultSkin>(); }
