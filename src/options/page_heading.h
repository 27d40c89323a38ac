#pragma once

#include <QString>

class QWidget;

// Inner margin shared by the options pages.
inline constexpr int kPageMargin = 12;

class QVBoxLayout;

// A page's column: the page margins, then its heading; the controls go below.
QVBoxLayout* NewPageColumn(QWidget* page, const QString& heading);

// The bold title line at the top of an options page, with a rule under it.
QWidget* NewPageHeading(const QString& text, QWidget* parent);
