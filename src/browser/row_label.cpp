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

int RowLabel::TextWidth() const {
    // The label may reach past its parent's right edge; only the part inside
    // the parent can be read, less a small margin so the "…" is not cut.
    int visible = width();
    if (parentWidget()) visible = std::min(visible, parentWidget()->width() - x() - 4);
    return std::max(0, visible - (marked_ ? kMarkWidth : 0));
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
    }
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRect(left, 0, TextWidth(), height()), int(alignment()), ShownText());
}
