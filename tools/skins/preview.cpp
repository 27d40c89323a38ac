/*
 * Composes pictures of a skin from the images its SkinArtist produces. PreviewWindow lays sample
 * controls, text and list rows over the window picture at their layout positions, cuts away the
 * key colour and sets the result on a plain desktop. PreviewParts shows the single parts enlarged
 * on one sheet. Neither changes the skin; both work on images of their own.
 */
#include "preview.h"

#include <QFont>
#include <QPainter>

namespace {

// The window as the desktop sees it: whatever lies where the window picture
// has the key colour is left out, buttons included.
QImage Cutout(const QImage& composed, const QImage& picture, const QColor& key) {
    // With 32 bits per pixel, a scan line can be addressed as an array of QRgb. Both images must
    // have the same size, as one pair of coordinates serves both; writing 0 makes a pixel fully
    // transparent.
    QImage out = composed.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (MatchesKey(picture.pixel(x, y), key)) line[x] = 0;
    }
    return out;
}

QFont RowFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(10);
    return font;
}

}  // namespace

QImage PreviewWindow(const SkinArtist& skin, bool folded) {
    const SkinLayout& l = skin.Layout();
    const QImage picture = skin.Window(folded);
    // The copy shares its pixels until p starts painting and then detaches. picture thus stays
    // without controls, as Cutout needs it to find the key colour.
    QImage window = picture;
    QPainter p(&window);
    p.fillRect(l.player, Qt::black);

    p.drawImage(l.play.topLeft(), skin.Button(Glyph::Play, ButtonState::Over));
    p.drawImage(l.stop.topLeft(), skin.Button(Glyph::Stop, ButtonState::Normal));
    p.drawImage(l.exit.topLeft(), skin.Button(Glyph::Exit, ButtonState::Normal));
    p.drawImage(l.menu.topLeft(), skin.Button(Glyph::Menu, ButtonState::Normal));

    // Progress: 75 % loaded, 50 % played.
    QImage bar = skin.Bar(BarLook::Empty);
    {
        QPainter b(&bar);
        // On a bar 400 wide, loaded is 300 and played is 200. The played part is drawn second and
        // covers the left of the loaded one, and the handle is centred on x = 200.
        const int loaded = bar.width() * 75 / 100, played = bar.width() * 50 / 100;
        b.drawImage(QPoint(0, 0), skin.Bar(BarLook::Loaded), QRect(0, 0, loaded, bar.height()));
        b.drawImage(QPoint(0, 0), skin.Bar(BarLook::Played), QRect(0, 0, played, bar.height()));
        b.drawImage(played - skin.BarHandle().width() / 2, 0, skin.BarHandle());
    }
    p.drawImage(l.progressBar.topLeft(), bar, QRect(QPoint(0, 0), l.progressBar.size()));
    p.setFont(RowFont());
    p.setPen(l.timeColor);
    p.drawText(l.time, Qt::AlignLeft | Qt::AlignVCenter, "00:01:12 / 00:02:24");

    if (!folded) {
        p.drawImage(l.dirup.topLeft(), skin.DirUp());
        p.setPen(l.backLabelColor);
        // Begins 6 pixels inside the up button's box; the width gets those 6 back, so the label
        // ends one list width from the button's left edge.
        p.drawText(QRect(l.dirup.left() + l.dirup.width() - 6, l.dirup.top() + 3 - 2, l.list.width() - l.dirup.width() + 6, 13),
                   Qt::AlignLeft | Qt::AlignVCenter, "Documentaries");
        const QStringList names = {"Ocean life, part 1", "Ocean life, part 2", "The night sky", "Volcanoes",
                                   "Deserts at dawn",   "Rivers of ice",      "Wild cities"};
        const QSize row = l.visibleRow();
        for (int r = 0; r < names.size(); ++r) {
            const QPoint at(l.list.left() + 1, l.list.top() + 15 + r * row.height());
            const bool hi = r == 1;
            p.drawImage(at, skin.Row(true, hi), QRect(QPoint(0, 0), row));
            p.setPen(hi ? l.overColor : l.normalColor);
            p.drawText(QRect(at + QPoint(20, 0), QSize(row.width() - 20, row.height())), Qt::AlignLeft | Qt::AlignVCenter,
                       names[r]);
        }
        QImage track = skin.ScrollTrack();
        {
            // The inner scope ends the painter before the finished track is drawn into the window.
            QPainter t(&track);
            t.drawImage(0, 60, skin.ScrollThumb());
        }
        p.drawImage(l.scrollbar.topLeft(), track, QRect(QPoint(0, 0), l.scrollbar.size()));
    }
    // Painting on the window must be over before Cutout reads it.
    p.end();
    // The extra 40 leaves a margin of 20 on each side.
    QImage desktop(l.window + QSize(40, 40), QImage::Format_ARGB32);
    desktop.fill(QColor(96, 110, 124));
    QPainter d(&desktop);
    d.drawImage(20, 20, Cutout(window, picture, l.key));
    return desktop;
}

QImage PreviewParts(const SkinArtist& skin) {
    const int zoom = 4;
    QImage sheet(900, 900, QImage::Format_ARGB32);
    sheet.fill(QColor(96, 110, 124));
    QPainter p(&sheet);
    int x = 10, y = 10, rowHeight = 0;
    auto put = [&](const QImage& part) {
        const QSize size = part.size() * zoom;
        // Starts a new line when the part would cross the right margin, stepping down by the
        // tallest part of the line. A part 25 wide takes 100 pixels, so eight fit, the last at x =
        // 780.
        if (x + size.width() > sheet.width() - 10) {
            x = 10;
            y += rowHeight + 10;
            rowHeight = 0;
        }
        p.drawImage(QRect(QPoint(x, y), size), part);
        x += size.width() + 10;
        rowHeight = qMax(rowHeight, size.height());
    };
    for (Glyph g : {Glyph::Play, Glyph::Stop, Glyph::Exit, Glyph::Menu})
        for (ButtonState s : {ButtonState::Normal, ButtonState::Over, ButtonState::Pressed}) put(skin.Button(g, s));
    put(skin.DirUp());
    put(skin.ScrollThumb());
    put(skin.BarHandle());
    put(skin.Row(false, false));
    put(skin.Row(false, true));
    put(skin.Row(true, false));
    put(skin.Row(true, true));
    // Bars are cut to their first 100 columns, 400 when enlarged, so that a line can hold two.
    for (BarLook look : {BarLook::Empty, BarLook::Loaded, BarLook::Played})
        put(skin.Bar(look).copy(0, 0, 100, skin.Layout().bar.height()));
    // Trims the sheet to 10 pixels below the last line.
    return sheet.copy(0, 0, 900, y + rowHeight + 10);
}
