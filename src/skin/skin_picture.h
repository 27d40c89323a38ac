#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

// The picture a screen of `ratio` device pixels per logical pixel shows for a
// bitmap of `normal`'s logical size: `normal` itself at 1, else the larger of
// the two (`sharp`, when there is one, is a finer drawing of the same picture,
// such as a skin's name@2x.bmp) smoothly scaled to the device pixels, with its
// device pixel ratio set so that a painter draws it at the logical size. A
// `sharp` picture that already has those pixels and that ratio is returned as
// it is, without a copy.
QImage PictureForRatio(const QImage& normal, const QImage& sharp, qreal ratio);

// A finer drawing of a picture (a skin's name@2x.bmp), made the first time a
// screen with more device pixels than logical ones asks for it. Unpacking and
// decoding the finer drawings is most of what they cost, and a plain screen
// never draws them. Pictures that show the same bitmap share one, so it is
// made once. Made and read on the thread that draws.
class SharpTwin {
public:
    // Made by `make` when first asked for; a null picture from it means there is
    // no usable finer drawing.
    explicit SharpTwin(std::function<QImage()> make) : make_(std::move(make)) {}
    // One made already.
    explicit SharpTwin(QImage made) : picture_(std::move(made)), made_(true) {}

    const QImage& Picture() const {
        if (!made_) {
            picture_ = make_();
            make_ = nullptr;
            made_ = true;
        }
        return picture_;
    }
    bool Made() const { return made_; }

private:
    mutable std::function<QImage()> make_;
    mutable QImage picture_;
    mutable bool made_ = false;
};

// A picture control: draws its bitmap at its top-left corner and, unless told
// otherwise, takes the bitmap's size when one is loaded. A disabled picture is
// drawn faded and grey. Sizes and positions follow the plain bitmap; on a
// screen with more device pixels the sharp one is drawn where there is one.
// Each paint draws for the ratio of the screen the window is on at the time,
// so a window moved to a screen of another ratio is drawn for that one.
class SkinPicture : public QWidget {
    Q_OBJECT
public:
    explicit SkinPicture(QWidget* parent, const char* name, bool autoSize = true);

    void SetImage(const QImage& image, const QImage& sharp = QImage());
    // With a finer drawing that is made only when a screen needs it.
    void SetImage(const QImage& image, std::shared_ptr<const SharpTwin> sharp);
    // Shows what `other` shows, both its pictures (a finer drawing not made
    // yet is made once for both).
    void ShowPictureOf(const SkinPicture& other) { SetImage(other.image_, other.sharp_); }
    const QImage& Image() const { return image_; }
    // The finer drawing, made now if it was not yet; null when there is none.
    const QImage& Sharp() const;
    // The finer drawing as it stands, made or not; null when there is none.
    const SharpTwin* Twin() const { return sharp_.get(); }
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
    std::shared_ptr<const SharpTwin> sharp_;
    // The last picture made for a screen, so that a repaint does not scale again.
    mutable QImage shown_;
    mutable qreal shownRatio_ = 0;
    bool autoSize_;
};
