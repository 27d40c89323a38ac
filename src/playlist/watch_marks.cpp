/*
 * Keeps one mark per address in memory and in a text file. marks_ holds the state and order_ the
 * age, oldest first; both must hold the same addresses, so changes go through Set or Reload, which
 * update them together. The public methods that change a mark call Set and then Save, and do
 * neither when nothing would change, which spares rewriting the file.
 */
#include "playlist/watch_marks.h"

#include "platform/word_lines.h"
#include "platform/write_if_changed.h"

#include <algorithm>
#include <cmath>

namespace {

// The file has one line per address, so a line break inside one would split its mark in two.
bool Storable(const QString& address) {
    return !address.isEmpty() && !address.contains('\n') && !address.contains('\r');
}

// "new", "watched" or the share played, as the file has it.
QByteArray StateText(const WatchMarks::Mark& mark) {
    switch (mark.state) {
        case WatchMarks::State::New: return "new";
        case WatchMarks::State::Watched: return "watched";
        // Written with three decimals. Played clamps shares to 0.001 at least, so one of them does
        // not come out as "0.000", which Reload would skip.
        default: return QByteArray::number(mark.share, 'f', 3);
    }
}

}  // namespace

WatchMarks::WatchMarks(QString file) : file_(std::move(file)) { Reload(); }

void WatchMarks::Reload() {
    marks_.clear();
    order_.clear();
    // "<state> <address>" per line; anything else is skipped.
    ReadWordLines(file_, [this](const QString& state, const QString& address) {
        Mark mark;
        bool ok = false;
        if (state == QLatin1String("new")) mark.state = State::New;
        else if (state == QLatin1String("watched")) mark.state = State::Watched;
        else if (const double share = state.toDouble(&ok); ok && share > 0 && share < 1) mark = {State::PartWay, share};
        if (mark.state == State::None) return;
        // When an address occurs twice the later line wins and takes the later place, so order_
        // holds no duplicates.
        if (marks_.contains(address)) order_.removeOne(address);
        marks_.insert(address, mark);
        order_.append(address);
    });
    while (order_.size() > kLimit) marks_.remove(order_.takeFirst());
}

void WatchMarks::Set(const QString& address, Mark mark) {
    if (marks_.contains(address)) order_.removeOne(address);
    // Setting no state means forgetting the address.
    if (mark.state == State::None) {
        marks_.remove(address);
        return;
    }
    marks_.insert(address, mark);
    order_.append(address);
    while (order_.size() > kLimit) marks_.remove(order_.takeFirst());
}

void WatchMarks::MarkNew(const QList<QString>& addresses) {
    bool changed = false;
    for (const QString& address : addresses) {
        if (!Storable(address) || marks_.contains(address)) continue;
        Set(address, {State::New, 0});
        changed = true;
    }
    if (changed) Save();
}

void WatchMarks::MarkWatched(const QString& address) {
    if (!Storable(address) || IsWatched(address)) return;
    Set(address, {State::Watched, 0});
    Save();
}

void WatchMarks::MarkUnwatched(const QString& address) {
    if (!marks_.contains(address)) return;
    Set(address, {});
    Save();
}

void WatchMarks::Played(const QString& address, double position, double duration) {
    if (!Storable(address)) return;
    const Mark before = Of(address);
    Mark after;
    // Of 120 seconds, 110 counts as watched and 30 is kept as the share 0.25. Under one second, or
    // with no usable duration, `after` stays None, which removes a new or part-way mark.
    if (std::isfinite(position) && std::isfinite(duration) && duration > 0 && position >= duration * kWatchedShare)
        after = {State::Watched, 0};
    else if (before.state == State::Watched)
        return;  // watching again from the start does not undo it
    else if (std::isfinite(position) && std::isfinite(duration) && duration > 0 && position >= 1)
        after = {State::PartWay, std::clamp(position / duration, 0.001, 0.999)};
    // Steps under one percent are not worth rewriting the file.
    if (after.state == before.state && std::abs(after.share - before.share) < 0.01) return;
    Set(address, after);
    Save();
}

void WatchMarks::Save() const {
    QByteArray text;
    for (const QString& address : order_) text += StateText(marks_.value(address)) + ' ' + address.toUtf8() + '\n';
    // Only a convenience: a folder that cannot take the file costs the marks,
    // never the previous file.
    if (WriteIfChanged(file_, text) == Written::Failed) qWarning("could not write %s", qPrintable(file_));
}
