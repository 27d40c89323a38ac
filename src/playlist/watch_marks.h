#pragma once

#include <QHash>
#include <QList>
#include <QString>

// What the user has seen of followed lists, by item address: an entry a
// refresh added is new until it is played; one played to its end (or nearly)
// is watched; one left part-way keeps how far, as a share of its length. Kept
// in "marks.ini" beside "recent.ini", one line per address, the most recent
// last, at most kLimit lines (the oldest go first); each change rewrites the
// file whole and replaces it only when complete.
class WatchMarks {
public:
    static constexpr int kLimit = 20000;
    // Played this far, an item counts as watched.
    static constexpr double kWatchedShare = 0.9;

    enum class State { None, New, Watched, PartWay };
    struct Mark {
        State state = State::None;
        double share = 0;  // for PartWay: how far, 0 to 1
    };

    explicit WatchMarks(QString file);

    Mark Of(const QString& address) const { return marks_.value(address); }
    bool IsNew(const QString& address) const { return Of(address).state == State::New; }
    bool IsWatched(const QString& address) const { return Of(address).state == State::Watched; }

    // Entries a refresh added; an address with a mark already keeps it.
    void MarkNew(const QList<QString>& addresses);
    // The user's own word, from the row's menu.
    void MarkWatched(const QString& address);
    void MarkUnwatched(const QString& address);
    // A play of `address` reached `position` of `duration` seconds (or its end:
    // position == duration). A new item stops being new once played at all.
    void Played(const QString& address, double position, double duration);

    // Read again from the file (another process may have written it).
    void Reload();
    QString File() const { return file_; }

private:
    void Set(const QString& address, Mark mark);
    void Save() const;

    QString file_;
    QHash<QString, Mark> marks_;
    QList<QString> order_;  // oldest first
};
