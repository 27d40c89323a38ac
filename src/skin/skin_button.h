#pragma once

#include <QObject>
#include <functional>

class QMouseEvent;
class SkinPicture;
class QWidget;

// A skinned push button: a panel holding three pictures of one size (normal,
// pointer over, pressed); the one at left 0 shows, the others wait beside the
// panel at a left of at least their own width. A press keeps the mouse, so the
// release is reported to the picture that was pressed, wherever it ends.
class SkinButton : public QObject {
public:
    enum class Look { Normal, Over, Pressed };

    SkinButton(SkinPicture* normal, SkinPicture* over, SkinPicture* pressed);

    // The moves, by the event that causes them.
    void PointerOverNormal();   // pointer moves over picture 1
    void PressedOnOver();       // press on picture 2
    // Release after a press on picture 2 or 3: the over picture when the
    // pointer is still on the button, else the normal one.
    void Released(bool pointerInside = false);
    void BackToNormal();        // pointer over the window background

    Look Showing() const;
    // The panel the pictures show in: what takes the focus and has the name.
    QWidget* Panel() const;
    // Runs after a release that followed a press on the over picture.
    std::function<void()> action;

private:
    bool PointerInside(const SkinPicture* picture, const QMouseEvent* event) const;

    SkinPicture* pictures_[3];
};
