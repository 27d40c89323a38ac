/*
 * Shows wrapped text in which one stretch is underlined and acts as a link. SetText stores the
 * text and the link's character range, and Relayout turns them into lines and into rectangles that
 * cover the link. Painting uses the lines; the cursor and clicks use the rectangles through
 * OnLink. Both depend on text, width and font, so a change of any of these has to go through
 * Relayout.
 */
#include "browser/link_hint.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

LinkHint::LinkHint(QWidget* parent) : QWidget(parent) {
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // on hovering.
    setMouseTracking(true);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    layout_.setTextOption(option);
}

void LinkHint::SetText(const QString& before, const QString& link, const QString& after) {
    layout_.setText(before + link + after);
    linkStart_ = int(before.size());
    // The end is exclusive: "See " before "help" gives 4 and 8.
    linkEnd_ = linkStart_ + int(link.size());
    setAccessibleName(layout_.text());
    Relayout();
}

void LinkHint::Relayout() {
    QTextLayout::FormatRange linkFormat;
    linkFormat.start = linkStart_;
    linkFormat.length = linkEnd_ - linkStart_;
    linkFormat.format.setFontUnderline(true);
    layout_.setFont(font());
    layout_.setFormats({linkFormat});
    layout_.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        // A line must have its width before its height is read, since the width decides how much
        // text it takes. createLine returns an invalid line once the text is used up.
        line.setLineWidth(width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout_.endLayout();

    linkArea_.clear();
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const QTextLine line = layout_.lineAt(i);
        // A link broken across lines gets one rectangle for each. For a link at 4 to 12 and lines
        // covering 0 to 8 and 8 to 20, the parts are 4 to 8 and 8 to 12.
        const int from = std::max(linkStart_, line.textStart());
        const int to = std::min(linkEnd_, line.textStart() + line.textLength());
        if (from >= to) continue;
        const qreal left = line.cursorToX(from), right = line.cursorToX(to);
        linkArea_.emplace_back(left, line.y(), right - left, line.height());
    }
    update();
}

bool LinkHint::OnLink(QPointF at) const {
    // An empty link leaves no rectangles, so nothing counts as a hit.
    return std::any_of(linkArea_.begin(), linkArea_.end(), [&](const QRectF& r) { return r.contains(at); });
}

void LinkHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    layout_.draw(&p, QPointF(0, 0));
}

void LinkHint::resizeEvent(QResizeEvent*) { Relayout(); }

void LinkHint::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) Relayout();
    QWidget::changeEvent(event);
}

void LinkHint::mouseMoveEvent(QMouseEvent* event) {
    if (OnLink(event->position())) setCursor(Qt::PointingHandCursor);
    else unsetCursor();
}

// Presses beside the link go on to what lies beneath, as on a label.
void LinkHint::mousePressEvent(QMouseEvent* event) {
    pressedOnLink_ = event->button() == Qt::LeftButton && OnLink(event->position());
    if (!pressedOnLink_) event->ignore();
}

void LinkHint::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release on the link.
    const bool clicked = pressedOnLink_ && event->button() == Qt::LeftButton && OnLink(event->position());
    // Cleared before the signal, so each press yields at most one click, whatever the receiver
    // does.
    pressedOnLink_ = false;
    if (clicked) emit linkActivated();
    else event->ignore();
}
