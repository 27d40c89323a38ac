/*
 * Builds the shared top of a page: NewPageColumn gives the page its layout and puts the heading
 * from NewPageHeading in as the first row.
 */
#include "wizard/page_heading.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

QWidget* NewPageHeading(const QString& text, QWidget* parent) {
    auto* heading = new QWidget(parent);
    auto* layout = new QVBoxLayout(heading);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(4);
    auto* title = new QLabel(text, heading);
    title->setObjectName("heading");
    QFont font = title->font();
    font.setBold(true);
    // Scales whatever size the label inherits, so a 9-point font gives an 11.25-point title; the
    // fraction needs the F variants.
    font.setPointSizeF(font.pointSizeF() * 1.25);
    title->setFont(font);
    layout->addWidget(title);
    auto* rule = new QFrame(heading);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);
    return heading;
}

QVBoxLayout* NewPageColumn(QWidget* page, const QString& heading) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setSpacing(6);
    layout->addWidget(NewPageHeading(heading, page));
    return layout;
}
