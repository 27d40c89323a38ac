#pragma once

#include <QImage>
#include <QWidget>

// The picture a screen of `ratio` device pixels per logical pixel shows for a
// bitmap of `normal`'s logical size: `normal` itself at 1, else the larger of
// the two (`sharp`, when there is one, is a finer drawing of the same picture,
// such as a skin's name@2x.bmp) smoothly scaled to the device pixels, with its
// device pixel ratio set so that a painter draws it at the logical size.
QImage PictureForRatio(const QImage& normal, const QImage& sharp, qreal ratio);

// A picture control: draws its bitmap at its top-left corner and, unless told
// otherwise, takes the bitmap's size when one is loaded. A disabled picture is
// drawn faded and grey. Sizes and positions follow the plain bitmap; on a
// screen with more device pixels the sharp one is drawn where there is one.
class SkinPicture : public QWidget {
    Q_OBJECT
public:
    explicit SkinPicture(QWidget* parent, const char* name, bool autoSize = true);

    void SetImage(const QImage& image, const QImage& sharp = QImage());
    // Shows what `other` shows, both its pictures.
    void ShowPictureOf(const SkinPicture& other) { SetImage(other.image_, other.sharp_); }
    const QImage& Image() const { return image_; }
    const QImage& Sharp() const { return sharp_; }
    // The picture as this control's screen shows it (PictureForRatio).
    QImage ForScreen() const;

signals:
    void pressed(QMouseEvent* event);
    void released(QMouseEvent* event);
    void moved(QMouseEvent* event);
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage image_;
    QImage sharp_;
    // The last picture made for a screen, so that a repaint does not scale again.
    mutable QImage shown_;
    mutable qreal shownRatio_ = 0;
    bool autoSize_;
};
