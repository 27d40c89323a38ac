#pragma once

#include "player/movie_runtime.h"

// Splits a start-up text "a=1&b=2" into its variables, percent-decoding names
// and values. Empty pairs are skipped, a pair without "=" has an empty value,
// and a "%" not followed by two hex digits stays as it is.
FlashVarList ParseFlashVars(const QString& text);

// Decodes %XX escapes (as UTF-8); anything that is not a full escape is kept.
QString PercentDecode(const QString& text);
