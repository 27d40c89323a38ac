#include "skin/menu_style.h"

#include <cmath>

namespace {

// The colour a picture gives at a glance: its average.
QColor Average(const QImage& picture, QColor fallback) {
    if (picture.isNull()) return fallback;
    return QColor(picture.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0));
}

double Luminance(QColor c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); }

QColor Mix(QColor a, QColor b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Text that is too close to its background in brightness gives way to black or
// white, whichever reads.
QColor Readable(QColor text, QColor background) {
    if (std::abs(Luminance(text) - Luminance(background)) >= 0.35) return text;
    return Luminance(background) > 0.5 ? QColor(20, 20, 20) : QColor(245, 245, 245);
}

}  // namespace

MenuColours MenuColours::FromSkin(const QImage& normalRow, const QImage& highlightedRow, QColor text,
                                  QColor highlightText) {
    MenuColours c;
    c.background = Average(normalRow, QColor(240, 240, 240));
    c.highlight = Average(highlightedRow, QColor(48, 96, 160));
    // A highlight that hardly differs from the background would hide the entry
    // under the pointer: push it towards the text colour.
    if (std::abs(Luminance(c.highlight) - Luminance(c.background)) < 0.15) c.highlight = Mix(c.background, text, 0.45);
    c.text = Readable(text, c.background);
    c.highlightText = Readable(highlightText, c.highlight);
    return c;
}

QString MenuColours::StyleSheet() const {
    const QColor border = Luminance(background) > 0.5 ? background.darker(150) : background.lighter(170);
    const QColor disabled = Mix(text, background, 0.55);
    return QStringLiteral(
               "QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px 0; }"
               "QMenu::item { padding: 4px 22px 4px 22px; background: transparent; }"
               "QMenu::item:selected { background: %4; color: %5; }"
               "QMenu::item:disabled { color: %6; }"
               "QMenu::separator { height: 1px; background: %3; margin: 4px 8px; }"
               "QMenu::indicator { width: 12px; height: 12px; left: 5px; }")
        .arg(background.name(), text.name(), border.name(), highlight.name(), highlightText.name(), disabled.name());
}
