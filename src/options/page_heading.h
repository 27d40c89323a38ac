#pragma once

#include <QString>

class QWidget;

// Inner margin shared by the options pages.
inline constexpr int kPageMargin = 12;

// The bold title line at the top of an options page, with a rule under it.
QWidget* NewPageHeading(const QString& text, QWidget* parent);
