#pragma once

#include <QString>

class QWidget;

// The bold title line at the top of a page of the options window or the
// wizard, with a rule under it.
QWidget* NewPageHeading(const QString& text, QWidget* parent);
