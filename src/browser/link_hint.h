#pragma once

#include <QTextLayout>
#include <QWidget>
#include <vector>

// A few wrapped lines of plain text with one link in them, drawn in the
// widget's font and text colour, the link underlined. It is laid out with a
// bare text layout: a rich-text label would bring in the whole text-document
// engine for one link, and a bold link a second font face, which an empty
// list would pay at every start.
class LinkHint : public QWidget {
    Q_OBJECT
public:
    explicit LinkHint(QWidget* parent);

    // The hint reads `before`, the link, then `after`.
    void SetText(const QString& before, const QString& link, const QString& after);
    QString Text() const { return layout_.text(); }
    // Where the link is drawn, one rectangle per line it takes.
    const std::vector<QRectF>& LinkArea() const { return linkArea_; }

signals:
    void linkActivated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Relayout();
    bool OnLink(QPointF at) const;

    QTextLayout layout_;
    int linkStart_ = 0;
    int linkEnd_ = 0;
    std::vector<QRectF> linkArea_;
    bool pressedOnLink_ = false;
};
