#pragma once

#include <QString>

class QWidget;

// Plain modal message boxes with the program's title; one OK button, or OK and
// Cancel for questions. Without a display (tests) they go to stderr and a
// question answers with its default.
namespace MessageBox {
void Show(const QString& text);
void Error(const QString& text);
// OK and Cancel under a caption of its own, no icon; true for OK.
bool Confirm(const QString& caption, const QString& text);
// Yes and No under the program's title; true for Yes.
bool Question(const QString& text);
// What Confirm and Question answer while boxes are silent (tests); OK unless told otherwise.
void SetSilentAnswer(bool answer);
// Tests switch boxes off so that nothing waits for a click.
void SetSilent(bool silent);
}  // namespace MessageBox
