#include "skin_artist.h"

#include <stdexcept>

namespace {

void Begin(QPainter& p, int scale) {
    // Parts are painted in the skin's own pixels; a finer drawing paints the
    // same shapes into more pixels.
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

}  // namespace

QImage SkinArtist::Blank(QSize size) const {
    QImage image(size * scale_, QImage::Format_RGB32);
    image.fill(layout_.key);
    return image;
}

QImage SkinArtist::Window(bool folded) const {
    std::optional<QImage>& cached = window_[scale_ - 1][folded ? 1 : 0];
    if (cached) return *cached;
    // The body is painted over a dark neutral and then cut with the key where
    // the outline covers less than half a pixel: the edge stays smooth, and no
    // key-tinted fringe shows against the desktop.
    QImage image(layout_.window * scale_, QImage::Format_RGB32);
    image.fill(QColor(48, 49, 52));
    {
        QPainter p(&image);
        Begin(p, scale_);
        PaintBody(p, folded);
    }
    const QPainterPath outline = Outline(folded);
    QImage coverage(layout_.window * scale_, QImage::Format_Grayscale8);
    coverage.fill(0);
    {
        QPainter c(&coverage);
        c.scale(scale_, scale_);
        c.setRenderHint(QPainter::Antialiasing);
        c.fillPath(outline, Qt::white);
    }
    const QRgb key = layout_.key.rgb();
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uchar* covered = coverage.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (covered[x] < 128) line[x] = key;
    }
    GuardKey(image, QTransform::fromScale(scale_, scale_).map(outline), layout_.key);
    // The window picture is drawn with its bottom-left colour left out; that
    // colour must be the key, or a part of the body would not be drawn.
    if (!MatchesKey(image.pixel(0, image.height() - 1), layout_.key))
        throw std::runtime_error("bottom-left pixel of the window picture is not the key colour");
    cached = image;
    return image;
}

QImage SkinArtist::Under(const QRect& rect) const {
    return Window(false).copy(QRect(rect.topLeft() * scale_, rect.size() * scale_));
}

QImage SkinArtist::Button(Glyph glyph, ButtonState state) const {
    const QRect rect = glyph == Glyph::Play   ? layout_.play
                       : glyph == Glyph::Stop ? layout_.stop
                       : glyph == Glyph::Exit ? layout_.exit
                                              : layout_.menu;
    QImage image = Under(rect);
    QPainter p(&image);
    Begin(p, scale_);
    PaintButton(p, glyph, QRectF(QPointF(0, 0), rect.size()), state);
    return image;
}

QImage SkinArtist::Row(bool file, bool highlighted) const {
    QImage image = Blank(layout_.row);
    QPainter p(&image);
    Begin(p, scale_);
    PaintRow(p, QRectF(QPointF(0, 0), layout_.visibleRow()), file, highlighted);
    return image;
}

QImage SkinArtist::ScrollTrack() const {
    QImage image = Blank(layout_.scrollbarBitmap);
    QPainter p(&image);
    Begin(p, scale_);
    // The panel shows the bitmap from its left edge and only as wide as itself.
    PaintScrollTrack(p, QRectF(0, 0, layout_.scrollbar.width(), layout_.scrollbarBitmap.height()));
    return image;
}

QImage SkinArtist::ScrollThumb() const {
    QImage image = Blank(layout_.scrubber);
    QPainter p(&image);
    Begin(p, scale_);
    PaintScrollThumb(p, QRectF(0, 0, qMin(layout_.scrubber.width(), layout_.scrollbar.width()),
                               layout_.scrubber.height()));
    return image;
}

QImage SkinArtist::Bar(BarLook look) const {
    QImage image = Under(QRect(layout_.progressBar.topLeft(), layout_.bar));
    QPainter p(&image);
    Begin(p, scale_);
    // The panel cuts the bitmap to its own height.
    PaintBar(p, QRectF(0, 0, layout_.bar.width(), layout_.progressBar.height()), look);
    return image;
}

QImage SkinArtist::BarHandle() const {
    QImage image = Blank(layout_.barHandle);
    QPainter p(&image);
    Begin(p, scale_);
    PaintBarHandle(p, QRectF(0, 0, layout_.barHandle.width(),
                             qMin(layout_.barHandle.height(), layout_.progressBar.height())));
    return image;
}

QImage SkinArtist::DirUp() const {
    QImage image = Under(layout_.dirup);
    QPainter p(&image);
    Begin(p, scale_);
    PaintDirUp(p, QRectF(QPointF(0, 0), layout_.dirup.size()));
    return image;
}

QImage SkinArtist::OptionsBack() const {
    QImage image = Blank(layout_.player.size());
    QPainter p(&image);
    Begin(p, scale_);
    PaintOptionsBack(p, QRectF(QPointF(0, 0), layout_.player.size()));
    return image;
}

PackageMembers SkinArtist::Members() const {
    PackageMembers members;
    members.emplace_back("skin.ini", LayoutIni(layout_));
    // Every bitmap, then every one drawn again at twice the size as its
    // "@2x" twin for finer screens.
    for (const int scale : {1, 2}) {
        scale_ = scale;
        const auto add = [&members, scale](const QString& name, const QImage& image) {
            members.emplace_back(scale == 1 ? name : QString(name).insert(name.lastIndexOf('.'), "@2x"),
                                 EncodeBmp(image));
        };
        add("skin.bmp", Window(false));
        add("skin2.bmp", Window(true));
        const std::pair<Glyph, const char*> buttons[] = {
            {Glyph::Play, "play"}, {Glyph::Stop, "stop"}, {Glyph::Exit, "exit"}, {Glyph::Menu, "menu"}};
        for (const auto& [glyph, stem] : buttons) {
            add(QString(stem) + "1.bmp", Button(glyph, ButtonState::Normal));
            add(QString(stem) + "2.bmp", Button(glyph, ButtonState::Over));
            add(QString(stem) + "3.bmp", Button(glyph, ButtonState::Pressed));
        }
        add("dirup.bmp", DirUp());
        add("item0.bmp", Row(false, false));
        add("item.bmp", Row(false, true));
        add("file0.bmp", Row(true, false));
        add("file.bmp", Row(true, true));
        add("scrollbar.bmp", ScrollTrack());
        add("scrubber.bmp", ScrollThumb());
        add("progbar.bmp", Bar(BarLook::Empty));
        add("progbarloaded.bmp", Bar(BarLook::Loaded));
        add("progbarfull.bmp", Bar(BarLook::Played));
        add("progbarscrub.bmp", BarHandle());
        add("optionsback.bmp", OptionsBack());
    }
    scale_ = 1;
    return members;
}
