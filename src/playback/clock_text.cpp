/*
 * Splits whole seconds by division and remainder: 3723 gives 1:02:03.
 */
#include "playback/clock_text.h"

#include <algorithm>
#include <cmath>

QString ClockText(double seconds) {
    // Casting NaN or infinity to an integer is undefined, hence the check.
    const qint64 total = std::isfinite(seconds) ? qint64(std::max(0.0, seconds)) : 0;
    const qint64 hours = total / 3600, minutes = total / 60 % 60, rest = total % 60;
    return hours > 0 ? QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QChar('0')).arg(rest, 2, 10, QChar('0'))
                     : QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QChar('0'));
}
