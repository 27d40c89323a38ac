#pragma once

#include "wizard/page_heading.h"

// Inner margin shared by the options pages.
inline constexpr int kPageMargin = 12;
