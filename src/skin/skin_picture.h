#pragma once

#include <QImage>
#include <QWidget>

// A picture control: draws its bitmap at its top-left corner and, unless told
// otherwise, takes the bitmap's size when one is loaded. A disabled picture is
// drawn faded and grey.
class SkinPicture : public QWidget {
    Q_OBJECT
public:
    explicit SkinPicture(QWidget* parent, const char* name, bool autoSize = true);

    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }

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
    bool autoSize_;
};
