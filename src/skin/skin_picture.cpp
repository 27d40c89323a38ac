/*
 * Shows one skin bitmap in a widget and passes its mouse events on as signals. SetImage stores the
 * plain picture and an optional shared finer one and drops the scaled copy. Painting goes through
 * ForScreen, which builds that copy with PictureForRatio when the screen's ratio changes and
 * otherwise reuses it.
 */
#include "skin/skin_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

QImage PictureForRatio(const QImage& normal, const QImage& sharp, qreal ratio) {
    if (normal.isNull() || ratio <= 1) return normal;
    // Rounded to whole device pixels: a width of 101 at ratio 1.5 gives 151.5, so 152.
    const QSize device(int(std::lround(normal.width() * ratio)), int(std::lround(normal.height() * ratio)));
    // The nearest larger drawing loses least when scaled down; the plain one
    // scaled up smoothly is soft, never blocky.
    const QImage& source = sharp.isNull() ? normal : sharp;
    if (source.size() == device && source.devicePixelRatio() == ratio) return source;
    QImage picture = source.size() == device
                         ? source
                         : source.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

SkinPicture::SkinPicture(QWidget* parent, const char* name, bool autoSize) : QWidget(parent), autoSize_(autoSize) {
    setObjectName(name);
}

void SkinPicture::SetImage(const QImage& image, const QImage& sharp) {
    SetImage(image, sharp.isNull() ? nullptr : std::make_shared<const SharpTwin>(sharp));
}

void SkinPicture::SetImage(const QImage& image, std::shared_ptr<const SharpTwin> sharp) {
    image_ = image;
    sharp_ = std::move(sharp);
    // ForScreen compares only ratios above 1 with the stored one, so 0 makes the next paint on a
    // finer screen build the picture anew.
    shown_ = QImage();
    shownRatio_ = 0;
    if (autoSize_) resize(image_.size());
    update();
}

const QImage& SkinPicture::Sharp() const {
    static const QImage none;
    return sharp_ ? sharp_->Picture() : none;
}

QImage SkinPicture::ForScreen() const {
    const qreal ratio = devicePixelRatioF();
    if (ratio <= 1) return image_;
    if (ratio != shownRatio_) {
        shown_ = PictureForRatio(image_, Sharp(), ratio);
        shownRatio_ = ratio;
    }
    return shown_;
}

void SkinPicture::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter p(this);
    const QImage picture = ForScreen();
    if (isEnabled()) {
        p.drawImage(QPointF(0, 0), picture);
        return;
    }
    // A picture that does nothing here is drawn faded and without colour, over
    // whatever lies beneath it.
    p.setOpacity(0.35);
    p.drawImage(QPointF(0, 0), picture.convertToFormat(QImage::Format_Grayscale8));
}

void SkinPicture::mousePressEvent(QMouseEvent* event) { emit pressed(event); }

void SkinPicture::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event);
    // The widget that took the press also gets a release outside it, so a press dragged off the
    // picture sends released but not clicked.
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void SkinPicture::mouseMoveEvent(QMouseEvent* event) { emit moved(event); }

// Qt sends press, release, double click, release, so clicked comes twice with one pressed.
void SkinPicture::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }
