#include "skin/window_handling.h"

#include "skin/skin_loader.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

QPoint LeftEdgeCorrected(QPoint topLeft) { return {topLeft.x() < 0 ? 0 : topLeft.x(), topLeft.y()}; }

void WindowDrag::Pressed(QMouseEvent* event) {
    manual_ = false;
    QWindow* handle = window_->windowHandle();
    if (handle && handle->startSystemMove()) return;
    // No window manager to ask (a bare X server): follow the pointer ourselves.
    manual_ = true;
    grabOffset_ = event->globalPosition().toPoint() - window_->pos();
}

void WindowDrag::Moved(QMouseEvent* event) {
    if (manual_ && (event->buttons() != Qt::NoButton))
        window_->move(event->globalPosition().toPoint() - grabOffset_);
}

void WindowDrag::Released() { manual_ = false; }

void ToggleListFold(SkinParts& p, SkinLoader& skins) {
    const bool foldOut = skins.listFolded == 1;
    skins.ShowWindowPicture(!foldOut);
    for (QWidget* part : {p.scrollPanel, static_cast<QWidget*>(p.scrollUpButton), static_cast<QWidget*>(p.scrollDownButton)})
        part->setVisible(foldOut);
    p.foldHandle->move(foldOut ? QPoint(skins.foldOutLeft, skins.foldOutTop) : QPoint(skins.foldInLeft, skins.foldInTop));
    skins.listFolded = foldOut ? 0 : 1;
}
