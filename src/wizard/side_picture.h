#pragma once

#include <QPixmap>

class QLabel;
class QWidget;

// The picture on the left of the options window and the wizard (139 x 331):
// the product name set vertically on a light grey ground.
QPixmap SidePicture();

// A label that shows the side picture at its own size.
QLabel* NewSidePicture(QWidget* parent);
