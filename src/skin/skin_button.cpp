/*
 * Turns mouse events on three pictures into the looks of a push button. The look is not stored
 * apart from the pictures' positions: the handlers slide one picture to left 0 and the others
 * aside, and Showing reads the look back from there. A click runs through PointerOverNormal,
 * PressedOnOver and Released, then the action.
 */
#include "skin/skin_button.h"

#include "skin/skin_picture.h"

#include <QMouseEvent>

namespace {
void PlaceAt(SkinPicture* picture, int left) { picture->move(left, picture->y()); }
}  // namespace

SkinButton::SkinButton(SkinPicture* normal, SkinPicture* over, SkinPicture* pressed)
    : QObject(normal), pictures_{normal, over, pressed} {
    for (SkinPicture* picture : pictures_) picture->setCursor(Qt::PointingHandCursor);
    normal->setMouseTracking(true);
    connect(normal, &SkinPicture::moved, this, [this](QMouseEvent*) { PointerOverNormal(); });
    connect(over, &SkinPicture::pressed, this, [this](QMouseEvent*) { PressedOnOver(); });
    connect(over, &SkinPicture::released, this, [this, over](QMouseEvent* event) {
        // The pointer is tested and the look restored before the action runs, so the action starts
        // with the button already settled.
        Released(PointerInside(over, event));
        if (action) action();
    });
    connect(pressed, &SkinPicture::released, this,
            [this, pressed](QMouseEvent* event) { Released(PointerInside(pressed, event)); });
}

QWidget* SkinButton::Panel() const { return pictures_[0]->parentWidget(); }

void SkinButton::PointerOverNormal() {
    PlaceAt(pictures_[0], pictures_[0]->width());
    PlaceAt(pictures_[1], 0);
}

void SkinButton::PressedOnOver() {
    PlaceAt(pictures_[1], pictures_[1]->width());
    PlaceAt(pictures_[2], 0);
}

void SkinButton::Released(bool pointerInside) {
    PlaceAt(pictures_[2], pictures_[2]->width());
    // Still under the pointer, the button is ready for the next click at once.
    if (pointerInside) {
        PlaceAt(pictures_[0], pictures_[0]->width());
        PlaceAt(pictures_[1], 0);
    } else {
        PlaceAt(pictures_[0], 0);
    }
}

bool SkinButton::PointerInside(const SkinPicture* picture, const QMouseEvent* event) const {
    const QWidget* panel = Panel();
    // The event's position is relative to a picture that may be waiting beside the panel: with the
    // picture at left 40, a pointer at x -30 in it is at 10 in the panel, hence inside.
    return panel && QRect(QPoint(0, 0), panel->size()).contains(picture->mapTo(panel, event->position().toPoint()));
}

void SkinButton::BackToNormal() {
    PlaceAt(pictures_[0], 0);
    PlaceAt(pictures_[1], pictures_[1]->width());
    PlaceAt(pictures_[2], pictures_[2]->width());
}

SkinButton::Look SkinButton::Showing() const {
    // The pictures lie in this order, the pressed one on top.
    if (pictures_[2]->x() == 0) return Look::Pressed;
    if (pictures_[1]->x() == 0) return Look::Over;
    return Look::Normal;
}
