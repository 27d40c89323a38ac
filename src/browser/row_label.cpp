#include "browser/row_label.h"

#include <QPainter>
#include <algorithm>
#include <QPainterPath>

RowLabel::RowLabel(QWidget* parent) : QLabel(parent) {}

void RowLabel::SetMarked(bool marked) {
    if (marked_ == marked) return;
    marked_ = marked;
    update();
}

void RowLabel::SetSeen(Seen seen, double share) {
    if (seen_ == seen && share_ == share) return;
    seen_ = seen;
    share_ = share;
    update();
}

int RowLabel::TextWidth() const {
    // The label may reach past its parent's right edge; only the part inside
    // the parent can be read, less a small margin so the "…" is not cut.
    int visible = width();
    if (parentWidget()) visible = std::min(visible, parentWidget()->width() - x() - 4);
    return std::max(0, visible - (marked_ || seen_ == Seen::New ? kMarkWidth : 0));
}

QString RowLabel::ShownText() const { return fontMetrics().elidedText(text(), Qt::ElideRight, TextWidth()); }

void RowLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor ink = palette().color(QPalette::WindowText);
    int left = 0;
    if (marked_) {
        p.setRenderHint(QPainter::Antialiasing);
        const qreal mid = height() / 2.0;
        QPainterPath glyph;
        glyph.moveTo(1, mid - 4);
        glyph.lineTo(8, mid);
        glyph.lineTo(1, mid + 4);
        glyph.closeSubpath();
        p.fillPath(glyph, ink);
        left = kMarkWidth;
    } else if (seen_ == Seen::New) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(4.5, height() / 2.0), 3, 3);
        left = kMarkWidth;
    }
    if (seen_ == Seen::PartWay) {
        const int right = std::min(width(), parentWidget() ? parentWidget()->width() - x() : width());
        p.fillRect(QRectF(left, height() - 2, (right - left) * share_, 2), ink);
    }
    // Watched items step back; the rest of the list is what is left to see.
    if (seen_ == Seen::Watched) p.setOpacity(0.45);
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRect(left, 0, TextWidth(), height()), int(alignment()), ShownText());
}
