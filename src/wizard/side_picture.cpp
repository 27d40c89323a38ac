/*
 * Decodes the PNG bytes linked into the program and shows them in a label.
 */
#include "wizard/side_picture.h"

#include <QLabel>
#include <cstddef>

extern const unsigned char kSidePicturePng[];
extern const std::size_t kSidePicturePngSize;

QPixmap SidePicture() {
    QPixmap picture;
    picture.loadFromData(kSidePicturePng, static_cast<uint>(kSidePicturePngSize), "PNG");
    return picture;
}

QLabel* NewSidePicture(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName("sidePicture");
    const QPixmap picture = SidePicture();
    label->setPixmap(picture);
    // The size comes from the decoded picture, so a layout can neither stretch nor squeeze the
    // label.
    label->setFixedSize(picture.size());
    return label;
}
