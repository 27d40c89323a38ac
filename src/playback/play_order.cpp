#include "playback/play_order.h"

#include <cmath>

namespace PlayOrder {

std::optional<int> Next(int playing, int count) {
    if (playing < 0 || playing + 1 >= count) return std::nullopt;
    return playing + 1;
}

Previous Back(int playing, int count, double positionSeconds) {
    const bool early = !std::isfinite(positionSeconds) || positionSeconds < kPreviousWindowSeconds;
    if (early && playing > 0 && playing - 1 < count) return {Previous::Kind::PlayItem, playing - 1};
    return {Previous::Kind::Restart};
}

}  // namespace PlayOrder
