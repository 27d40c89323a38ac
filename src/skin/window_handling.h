#pragma once

#include <QObject>
#include <QPoint>

class QWidget;
class QMouseEvent;
struct SkinParts;
class SkinLoader;

// A window whose left edge went off the screen comes back to left 0; the top
// is left as it is.
QPoint LeftEdgeCorrected(QPoint topLeft);

// Moves the frameless window with the pointer until the button is released,
// by the windowing system's own move where it offers one.
class WindowDrag {
public:
    explicit WindowDrag(QWidget* window) : window_(window) {}
    void Pressed(QMouseEvent* event);
    // Only used where the windowing system could not take the move itself.
    void Moved(QMouseEvent* event);
    void Released();

private:
    QWidget* window_;
    bool manual_ = false;
    QPoint grabOffset_;
};

// The fold handle: the list folds in (the window shows skin2.bmp, the scroll
// bar and its buttons hide) or out again; the outline follows the picture.
void ToggleListFold(SkinParts& parts, SkinLoader& skins);

// The window's own handling by its skin: a press on the window's picture drags
// the window, the fold handle folds the list. Each move is told, so that what
// depends on the window's place follows it.
class WindowHandling : public QObject {
    Q_OBJECT
public:
    WindowHandling(QWidget& window, SkinParts& parts, SkinLoader& skins);
    void ToggleListFold() { ::ToggleListFold(parts_, skins_); }

signals:
    // The window was dragged to a new place (its left edge kept on the screen).
    void dragged();

private:
    QWidget& window_;
    SkinParts& parts_;
    SkinLoader& skins_;
    WindowDrag drag_;
};
