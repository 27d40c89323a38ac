// How the player movie looks: background, status text, video, full-screen bar,
// info panel and intro logo, bottom to top, in stage units.
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "player/video_component.h"
#include "playback/player_movie.h"

namespace {

// Rounds to a whole pixel size and never goes below 1, because QFont refuses a pixel size of zero
// or less. Sizes are in stage units, so the painter's transform scales the text along with
// everything else.
QFont StageFont(double pixelSize, int weight = QFont::Normal) {
    QFont font("DejaVu Sans");
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Fast at first, slow at the end: t = 0.5 already gives 1 - 0.5³ = 0.875. The clamp lets callers
// pass frame counts outside their range, so the result is 0 before the start and 1 after the end.
double EaseOut(double t) { return 1 - std::pow(1 - std::clamp(t, 0.0, 1.0), 3); }

// Draws one line, cut with an ellipsis where it would pass the box. The width is measured with the
// same font that draws it. The font and pen stay set on the painter afterwards.
void DrawElided(QPainter& p, const QFont& font, const QColor& color, const QRectF& box,
                const QString& text) {
    p.setFont(font);
    p.setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width());
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

}  // namespace

// Expects a painter whose transform already maps stage units to the target. The fades come from
// the frame counters, which painting does not advance, so painting twice between frames gives the
// same picture state. Each layer that lowers the opacity sets it back to 1, since the next layer
// counts on that.
void PlayerMovie::Paint(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF stage(QPointF(0, 0), StageSize());

    // 1. Background.
    QLinearGradient bg(stage.topLeft(), stage.bottomLeft());
    bg.setColorAt(0, assets_.background.lighter(160));
    bg.setColorAt(1, assets_.background);
    p.fillRect(stage, bg);

    // 2. Status text; the picture covers it once there is one.
    p.setFont(StageFont(13));
    p.setPen(QColor(0x9a, 0xa8, 0xb8));
    // Moving only the top edge down by 40 lowers the text's middle by 20: on a stage 322 high it
    // sits at 181 instead of 161.
    p.drawText(stage.adjusted(0, 40, 0, 0), Qt::AlignHCenter | Qt::AlignVCenter, statusText_);

    // 3. The video, stretched over its rectangle.
    if (video_.HasFrame()) {
        // The component is asked for a frame in the size it will have after the painter's
        // transform: a rectangle of 579 × 322 at scale 2 asks for 1158 × 644. Whatever size comes
        // back, drawImage fits it to videoRect_, and a null frame leaves the background and status
        // text in view.
        const QSize pixels = p.worldTransform().mapRect(videoRect_).toAlignedRect().size();
        const QImage frame = video_.Frame(pixels);
        if (!frame.isNull()) p.drawImage(videoRect_, frame);
    }

    // 4. Full-screen bar.
    if (barOpacity_ > 0) {
        p.setOpacity(barOpacity_);
        const QRectF bar = BarRect();
        QPainterPath shape;
        shape.addRoundedRect(bar, 12, 12);
        p.fillPath(shape, QColor(0, 0, 0, 220));
        // The button's middle, 24 down, is half of kBarHeight. The pause and play signs below are
        // placed around this point.
        const QPointF button = bar.topLeft() + QPointF(34, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(button, 16, 16);
        p.setBrush(QColor(0x10, 0x14, 0x1a));
        if (video_.IsPlaying()) {
            p.drawRect(QRectF(button.x() - 6, button.y() - 7, 4, 14));
            p.drawRect(QRectF(button.x() + 2, button.y() - 7, 4, 14));
        } else {
            QPolygonF triangle;
            triangle << button + QPointF(-5, -8) << button + QPointF(8, 0)
                     << button + QPointF(-5, 8);
            p.drawPolygon(triangle);
        }
        const QRectF strip = StripRect();
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(strip, 5, 5);
        p.setBrush(assets_.accent);
        // barFill_ is a percentage of the strip's own length, so 25 on a strip 200 units long
        // fills 50. The clamp keeps the fill inside the strip.
        p.drawRoundedRect(QRectF(strip.topLeft(), QSizeF(std::clamp(barFill_, 0.0, 100.0) * strip.width() / 100,
                                                         strip.height())),
                          5, 5);
        // The time sits at the strip's end, as in any player's bar.
        DrawElided(p, StageFont(11), Qt::white,
                   QRectF(strip.right() + 10, strip.center().y() - 9, kTimeWidth, 18), barTime_);
        // The volume: a speaker, struck through while muted, and its slider.
        const QRectF slider = VolumeRect();
        const bool muted = Var("muted") == "true";
        // A movie that was never told a volume shows a full slider; a text that is no number reads
        // as 0.
        const double level = std::clamp(vars_.value("volume", "100").toDouble(), 0.0, 100.0);
        // The speaker is placed from the slider here, not from SpeakerRect(), which takes the
        // clicks. If one moves, the other has to be checked.
        const QPointF speaker(slider.left() - 14, slider.center().y());
        QPolygonF cone;
        cone << speaker + QPointF(-6, -3) << speaker + QPointF(-2, -3) << speaker + QPointF(3, -7)
             << speaker + QPointF(3, 7) << speaker + QPointF(-2, 3) << speaker + QPointF(-6, 3);
        p.setBrush(Qt::white);
        p.drawPolygon(cone);
        if (muted) {
            p.setPen(QPen(assets_.accent, 2));
            p.drawLine(speaker + QPointF(-7, 7), speaker + QPointF(6, -7));
            p.setPen(Qt::NoPen);
        }
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(slider, 5, 5);
        // While muted the slider keeps its level and only loses the accent colour, so the level
        // that comes back stays visible.
        p.setBrush(muted ? QColor(255, 255, 255, 90) : assets_.accent);
        p.drawRoundedRect(QRectF(slider.topLeft(), QSizeF(level * slider.width() / 100, slider.height())), 5, 5);
        p.setOpacity(1);
    }

    // 5. Info panel: slides in from the left while it fades in.
    if (const double opacity = InfoOpacity(); opacity > 0) {
        p.setOpacity(opacity);
        // Only the first ten frames slide; after that the panel stays in place, also while it
        // fades out. At opacity 0.5 the ease gives 0.875, so the box is 0.125 × 24 = 3 units left
        // of its place.
        const double slide = infoFrame_ <= 10 ? (1 - EaseOut(opacity)) * -24 : 0;
        const QRectF box = InfoRect().translated(slide, 0);
        QPainterPath shape;
        shape.addRoundedRect(box, 10, 10);
        QLinearGradient fill(box.topLeft(), box.topRight());
        fill.setColorAt(0, QColor(6, 10, 16, 225));
        fill.setColorAt(1, QColor(6, 10, 16, 150));
        p.fillPath(shape, fill);
        p.setPen(Qt::NoPen);
        p.setBrush(assets_.accent);
        p.drawRoundedRect(QRectF(box.left() + 10, box.top() + 14, 4, box.height() - 28), 2, 2);

        // A variable that was set to an empty text is shown empty; the fallback is only for one
        // that was never set.
        const auto text = [this](const char* name, const char* absent) {
            return vars_.contains(name) ? vars_.value(name) : QString(absent);
        };
        const double left = box.left() + 24;
        const double width = box.width() - 36;
        DrawElided(p, StageFont(17, QFont::Bold), Qt::white, QRectF(left, box.top() + 10, width, 26),
                   text("titel", "No File Loaded"));
        DrawElided(p, StageFont(12), QColor(0xc9, 0xd3, 0xdf),
                   QRectF(left, box.top() + 36, width, 20),
                   text("informatie", "Check your url please"));
        if (HasSiteLine()) {
            QFont small = StageFont(10, QFont::Bold);
            small.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
            DrawElided(p, small, assets_.accent, QRectF(left, box.top() + 58, width, 16),
                       text("host", "youtube").toUpper());
        }
        p.setOpacity(1);
    }

    // 6. Intro logo over a dimmed stage; the last frame is clear.
    if (const double opacity = LogoOpacity(); opacity > 0) {
        // Runs from 0 on frame 1 to 1 on the last logo frame; frame 33 of 65 gives 0.5. The glow
        // uses it for a single sine wave over the whole intro.
        const double t = (logoFrame_ - 1) / double(kLogoFrames - 1);
        p.setOpacity(opacity);
        QRadialGradient shade(stage.center(), kStageWidth * 0.7);
        shade.setColorAt(0, assets_.background.lighter(220));
        shade.setColorAt(1, assets_.background);
        // Past the stage's edges: a scaled stage ends inside a pixel, and the
        // card must leave no line of the video showing there.
        p.fillRect(stage.adjusted(-2, -2, 2, 2), shade);

        // The entrance is done by frame 15, where (15 - 1) / 14 reaches 1.
        const double enter = EaseOut((logoFrame_ - 1) / 14.0);
        QRadialGradient glow(stage.center(), 190);
        QColor accent = assets_.accent;
        // The bracket swings between 0.5 and 1, so the glow's alpha peaks at 0.28, a quarter of
        // the way through the intro.
        accent.setAlphaF(0.28 * enter * (0.75 + 0.25 * std::sin(t * 6.283)));
        glow.setColorAt(0, accent);
        glow.setColorAt(1, Qt::transparent);
        p.fillRect(stage, glow);

        if (!assets_.logo.isNull()) {
            // The logo is 360 units wide at full size and its height follows the image's shape.
            // The null check above also keeps the division from meeting a width of zero.
            const QSizeF size(360, 360.0 * assets_.logo.height() / assets_.logo.width());
            const double scale = 0.86 + 0.14 * enter;
            const QRectF target(stage.center().x() - size.width() * scale / 2,
                                stage.center().y() - size.height() * scale / 2 - 8,
                                size.width() * scale, size.height() * scale);
            p.setOpacity(opacity * enter);
            p.drawImage(target, assets_.logo);
        }
        // An underline that draws itself out from the middle.
        const double line = 180 * EaseOut((logoFrame_ - 8) / 22.0);
        if (line > 0) {
            // The gradient spans the line's current length, so both ends stay clear while it
            // grows.
            QLinearGradient stroke(stage.center().x() - line / 2, 0, stage.center().x() + line / 2, 0);
            QColor clear = assets_.accent;
            clear.setAlpha(0);
            stroke.setColorAt(0, clear);
            stroke.setColorAt(0.5, assets_.accent);
            stroke.setColorAt(1, clear);
            p.fillRect(QRectF(stage.center().x() - line / 2, stage.center().y() + 58, line, 2), stroke);
        }
        p.setOpacity(1);
    }
    // 7. The on-screen display: a short word on what a key did, top right,
    //    over everything else.
    if (const QString osd = OsdText(); !osd.isEmpty()) {
        // Fades over the last eight frames: with four left the opacity is 0.5.
        const double fade = std::min(1.0, osdFrames_ / 8.0);
        p.setOpacity(fade);
        const QFont font = StageFont(15, QFont::Bold);
        // The 28 extra units hold the 16 and 8 that are cut off the sides for the text below, plus
        // 4 to spare, so the text fits at any length.
        const double width = QFontMetricsF(font).horizontalAdvance(osd) + 28;
        const QRectF box(kStageWidth - 16 - width, 16, width, 32);
        QPainterPath shape;
        shape.addRoundedRect(box, 10, 10);
        p.fillPath(shape, QColor(6, 10, 16, 200));
        p.setPen(Qt::NoPen);
        p.setBrush(assets_.accent);
        p.drawRoundedRect(QRectF(box.left() + 8, box.top() + 8, 3, box.height() - 16), 1.5, 1.5);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(box.adjusted(16, 0, -8, 0), Qt::AlignCenter, osd);
        p.setOpacity(1);
    }

    p.restore();
}
