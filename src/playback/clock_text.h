#pragma once

#include <QString>

// A time as the player shows it everywhere: "2:29", or "1:02:03" from an hour
// on. Whole seconds, cut down (a clip of 149.6 s is 2:29, as its last second
// shows); unknown or negative times show as 0:00.
QString ClockText(double seconds);
