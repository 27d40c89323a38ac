/*
 * Lets the user move the window by its picture and fold the list. WindowHandling wires the
 * picture's press, move and release to WindowDrag, which leaves the move to the windowing system
 * or tracks the pointer itself. A click on the fold handle goes to ToggleListFold, which flips the
 * state kept in SkinLoader.
 */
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
    // With the pointer at (500, 300) and the window at (420, 260) the offset is (80, 40); a
    // pointer at (510, 300) then puts the window at (430, 260).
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

WindowHandling::WindowHandling(QWidget& window, SkinParts& parts, SkinLoader& skins)
    : QObject(&window), window_(window), parts_(parts), skins_(skins), drag_(&window) {
    // With tracking, moves also arrive with no button held, so the edge correction and dragged()
    // run on hovering too, as after a system move.
    parts.windowPicture->setMouseTracking(true);
    connect(parts.windowPicture, &SkinPicture::pressed, this, [this](QMouseEvent* event) { drag_.Pressed(event); });
    connect(parts.windowPicture, &SkinPicture::moved, this, [this](QMouseEvent* event) {
        drag_.Moved(event);
        const QPoint corrected = LeftEdgeCorrected(window_.pos());
        if (corrected != window_.pos()) window_.move(corrected);
        emit dragged();
    });
    connect(parts.windowPicture, &SkinPicture::released, this, [this](QMouseEvent*) { drag_.Released(); });
    connect(parts.foldHandle, &SkinPicture::clicked, this, &WindowHandling::ToggleListFold);
}
