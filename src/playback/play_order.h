#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <random>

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
// `before`: the entry that played before the one playing, if any.
Previous Back(std::optional<int> before, double positionSeconds);

}  // namespace PlayOrder

// What happens at the end of an item: the list stops after its last item
// (Off), the item plays again (One), or the first item follows the last (All).
enum class RepeatMode { Off, One, All };

// "off", "one", "all" as the settings keep them; anything else is Off.
const char* RepeatModeName(RepeatMode mode);
RepeatMode RepeatModeNamed(const QString& name);

// The way through a queue of entries: by index, or shuffled, where every entry
// plays once in a random order (a round) before any plays again. A round
// starts with the entry playing when it was made; after its last entry the
// next round (made ahead, so what follows is known) follows only when the
// list repeats.
class PlayRoute {
public:
    PlayRoute();
    explicit PlayRoute(unsigned seed) : random_(seed) {}

    // A new queue of `count` entries, playing `first`.
    void Start(int count, int first, bool shuffled);
    // Shuffle on or off; the entry playing stays, and the rest follow it in
    // a new random order or by index.
    void SetShuffled(bool on);
    bool Shuffled() const { return shuffled_; }
    // The entry after the one playing; with `wrap`, the first (of the next
    // round) after the last.
    std::optional<int> After(bool wrap) const;
    // The entry before the one playing in the order it went (none at the first).
    std::optional<int> Before() const;
    // The entry `entry` plays now: the one After() named, one Before() named,
    // or any other of the queue.
    void MoveTo(int entry);
    // The entries of the round playing, in their order (by index when not shuffled).
    const QList<int>& Round() const { return round_; }

private:
    QList<int> Shuffle(int first);
    void PrepareNextRound();

    std::mt19937 random_;
    bool shuffled_ = false;
    int count_ = 0;
    int at_ = 0;            // the place in `round_` of the entry playing
    QList<int> round_;      // this round's entries in the order they play
    QList<int> nextRound_;  // the round after it, when shuffled
};
