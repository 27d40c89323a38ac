#include "skin/skin_picture.h"

#include <QMouseEvent>
#include <QPainter>

SkinPicture::SkinPicture(QWidget* parent, const char* name, bool autoSize) : QWidget(parent), autoSize_(autoSize) {
    setObjectName(name);
}

void SkinPicture::SetImage(const QImage& image) {
    image_ = image;
    if (autoSize_) resize(image_.size());
    update();
}

void SkinPicture::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter p(this);
    if (isEnabled()) {
        p.drawImage(0, 0, image_);
        return;
    }
    // A picture that does nothing here is drawn faded and without colour, over
    // whatever lies beneath it.
    p.setOpacity(0.35);
    p.drawImage(0, 0, image_.convertToFormat(QImage::Format_Grayscale8));
}

void SkinPicture::mousePressEvent(QMouseEvent* event) { emit pressed(event); }

void SkinPicture::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event);
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void SkinPicture::mouseMoveEvent(QMouseEvent* event) { emit moved(event); }

void SkinPicture::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }
