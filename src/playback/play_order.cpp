/*
 * Works out which entry of a list plays next or before, by index or in shuffled rounds, and turns
 * repeat modes into words and back. PlayRoute keeps its place as an index into a permutation of
 * the entries: After and Before only look, and MoveTo advances the place once an entry plays.
 * Until Start sets a count, the route is empty and names no entry.
 */
#include "playback/play_order.h"

#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace PlayOrder {

std::optional<int> Next(int playing, int count) {
    if (playing < 0 || playing + 1 >= count) return std::nullopt;
    return playing + 1;
}

Previous Back(std::optional<int> before, double positionSeconds) {
    // An unknown position (NaN) counts as early; exactly kPreviousWindowSeconds is already late.
    const bool early = !std::isfinite(positionSeconds) || positionSeconds < kPreviousWindowSeconds;
    if (early && before) return {Previous::Kind::PlayItem, *before};
    return {Previous::Kind::Restart};
}

}  // namespace PlayOrder

const char* RepeatModeName(RepeatMode mode) {
    switch (mode) {
        case RepeatMode::One: return "one";
        case RepeatMode::All: return "all";
        case RepeatMode::Off: break;
    }
    return "off";
}

RepeatMode RepeatModeNamed(const QString& name) {
    const QString word = name.trimmed().toLower();
    if (word == QLatin1String("one")) return RepeatMode::One;
    if (word == QLatin1String("all")) return RepeatMode::All;
    return RepeatMode::Off;
}

PlayRoute::PlayRoute() : random_(QRandomGenerator::global()->generate()) {}

QList<int> PlayRoute::Shuffle(int first) {
    QList<int> order(count_);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random_);
    if (first >= 0) {
        // The round begins where the user is.
        const auto at = std::find(order.begin(), order.end(), first);
        if (at != order.end()) std::iter_swap(order.begin(), at);
    }
    return order;
}

void PlayRoute::Start(int count, int first, bool shuffled) {
    count_ = std::max(0, count);
    shuffled_ = shuffled;
    round_.clear();
    nextRound_.clear();
    at_ = 0;
    if (count_ == 0) return;
    // The return above keeps the upper bound from being -1, for which std::clamp is undefined.
    first = std::clamp(first, 0, count_ - 1);
    if (!shuffled_) {
        round_.resize(count_);
        std::iota(round_.begin(), round_.end(), 0);
        at_ = first;
        return;
    }
    round_ = Shuffle(first);
    PrepareNextRound();
}

void PlayRoute::PrepareNextRound() {
    nextRound_ = Shuffle(-1);
    // A new round does not begin with the entry that just ended the last one.
    if (count_ > 1 && nextRound_.first() == round_.last()) std::swap(nextRound_[0], nextRound_[1]);
}

void PlayRoute::SetShuffled(bool on) {
    if (on == shuffled_ || count_ == 0) {
        shuffled_ = on;
        return;
    }
    // The entry is read out by value before Start clears round_.
    Start(count_, round_.value(at_), on);
}

std::optional<int> PlayRoute::After(bool wrap) const {
    if (round_.isEmpty()) return std::nullopt;
    if (!shuffled_) {
        // Unshuffled, round_ holds each index at its own place, so at_ is also the entry.
        const std::optional<int> next = PlayOrder::Next(at_, count_);
        return next || !wrap ? next : std::optional<int>(0);
    }
    if (at_ + 1 < round_.size()) return round_[at_ + 1];
    if (!wrap) return std::nullopt;
    // Reading the prepared round gives the same answer on each call until the route changes.
    return nextRound_.value(0);
}

std::optional<int> PlayRoute::Before() const {
    if (at_ <= 0 || at_ > round_.size()) return std::nullopt;
    return round_[at_ - 1];
}

void PlayRoute::MoveTo(int entry) {
    if (entry < 0 || entry >= count_) return;
    const bool wrapped = at_ + 1 >= round_.size() && shuffled_ && nextRound_.value(0) == entry;
    if (wrapped) {
        // The next round begins; the one after it is made now.
        round_ = nextRound_;
        at_ = 0;
        // Comes after round_ is replaced, because the new round's first entry is checked against
        // round_'s last.
        PrepareNextRound();
        return;
    }
    const qsizetype place = round_.indexOf(entry);
    at_ = place >= 0 ? int(place) : 0;
}
