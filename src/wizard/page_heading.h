#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

// Inner margin shared by the pages of the options window and the wizard.
inline constexpr int kPageMargin = 12;

// The bold title line at the top of a page of the options window or the
// wizard, with a rule under it.
QWidget* NewPageHeading(const QString& text, QWidget* parent);

// A page's column: the page margins, then its heading; the controls go below.
QVBoxLayout* NewPageColumn(QWidget* page, const QString& heading);
