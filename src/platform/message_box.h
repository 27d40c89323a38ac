#pragma once

#include <QString>

class QWidget;

// Plain modal message boxes with the program's title; one OK button, or OK and
// Cancel for questions. Without a display (tests) they go to stderr and a
// question answers with its default.
namespace MessageBox {
void Show(const QString& text);
void Error(const QString& text);
bool Ask(const QString& text, bool defaultAnswer = false);
// Tests switch boxes off so that nothing waits for a click.
void SetSilent(bool silent);
bool IsSilent();
}  // namespace MessageBox
