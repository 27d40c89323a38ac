// Draws the player movie's artwork and writes the movie file:
//   make_player_movie <output>
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

#include "player/movie/movie_file.h"

namespace {

// Drawn at twice the size it is shown on the stage, so it stays crisp when the
// player is larger than the stage.
QImage DrawLogo() {
    QImage image(690, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The emblem: a rounded screen with a play mark cut into it.
    const QRectF emblem(20, 30, 140, 140);
    QLinearGradient screen(emblem.topLeft(), emblem.bottomRight());
    screen.setColorAt(0, QColor(0x4f, 0xd1, 0xff));
    screen.setColorAt(1, QColor(0x1f, 0x5f, 0xe0));
    QPainterPath body;
    body.addRoundedRect(emblem, 34, 34);
    QPainterPath play;
    const QPointF c = emblem.center() + QPointF(6, 0);
    play.moveTo(c + QPointF(-26, -34));
    play.lineTo(c + QPointF(36, 0));
    play.lineTo(c + QPointF(-26, 34));
    play.closeSubpath();
    p.fillPath(body.subtracted(play), screen);
    // A soft highlight along the top edge.
    QLinearGradient gloss(emblem.topLeft(), QPointF(emblem.left(), emblem.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, 90));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    QPainterPath top;
    top.addRoundedRect(emblem.adjusted(6, 6, -6, -70), 28, 28);
    p.fillPath(top.subtracted(play), gloss);

    // The word mark.
    QFont bold("DejaVu Sans", 10, QFont::Black);
    bold.setPixelSize(88);
    bold.setLetterSpacing(QFont::AbsoluteSpacing, -2);
    QPainterPath word;
    word.addText(188, 128, bold, "TVR");
    QFont light("DejaVu Sans", 10, QFont::Light);
    light.setPixelSize(88);
    QPainterPath player;
    const qreal after = word.boundingRect().right() + 14;
    player.addText(after, 128, light, "Player");
    QLinearGradient ink(QPointF(0, 40), QPointF(0, 140));
    ink.setColorAt(0, QColor(0xff, 0xff, 0xff));
    ink.setColorAt(1, QColor(0xc8, 0xd6, 0xe8));
    p.fillPath(word, ink);
    p.fillPath(player, QColor(0x8f, 0xc8, 0xff));

    // Tag line under the word mark.
    QFont small("DejaVu Sans", 10, QFont::Normal);
    small.setPixelSize(26);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 7);
    p.setFont(small);
    p.setPen(QColor(0xa8, 0xb8, 0xcc));
    p.drawText(QPointF(194, 170), "YOUR VIDEO LISTS");
    p.end();
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_player_movie <output>\n");
        return 2;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    DrawLogo().save(&buffer, "PNG");

    MovieFile movie;
    movie.kind = "player";
    movie.stage = QSizeF(579, 322);
    movie.frameRate = 25;
    movie.settings.insert("accent", "#3fb4ff");
    movie.settings.insert("background", "#0b0f14");
    movie.assets.insert("logo.png", png);

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(movie.Serialize()) < 0) {
        std::fprintf(stderr, "make_player_movie: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
