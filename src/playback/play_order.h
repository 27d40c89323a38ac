#pragma once

#include <optional>

// The order a list plays in: by index within the sub-category that plays,
// from the item playing now. Nothing past the last item (playback then stops)
// and nothing before the first.
namespace PlayOrder {

// Back within this many seconds of an item's start goes to the item before;
// later it starts the item again.
inline constexpr double kPreviousWindowSeconds = 3;

std::optional<int> Next(int playing, int count);

// What "previous" does at `positionSeconds` into the item playing.
struct Previous {
    enum class Kind { Restart, PlayItem } kind;
    int item = -1;  // with PlayItem
};
Previous Back(int playing, int count, double positionSeconds);

}  // namespace PlayOrder
