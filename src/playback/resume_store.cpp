/*
 * Holds the places in memory and mirrors them in a text file. The constructor loads the file once,
 * StartAt answers from the list alone, and Remember edits the list and has Save write it. The
 * newest entry sits at the end, so trimming to the limit drops from the front.
 */
#include "playback/resume_store.h"

#include "platform/word_lines.h"
#include "platform/write_if_changed.h"

#include <QtGlobal>
#include <cmath>

namespace {

// An address that would break its line is never kept.
bool Storable(const QString& address) {
    return !address.isEmpty() && !address.contains('\n') && !address.contains('\r');
}

}  // namespace

ResumeStore::ResumeStore(QString file) : file_(std::move(file)) { Read(); }

void ResumeStore::Read() {
    // "<seconds> <address>" per line; anything else is skipped.
    ReadWordLines(file_, [this](const QString& seconds, const QString& address) {
        bool ok = false;
        const double position = seconds.toDouble(&ok);
        if (ok && std::isfinite(position) && position > 0) places_.append({address, position});
    });
    while (places_.size() > kLimit) places_.removeFirst();
}

double ResumeStore::StartAt(const QString& address) const {
    // Searched from the back, so the later line wins if the file names an address twice.
    for (qsizetype i = places_.size() - 1; i >= 0; --i)
        if (places_[i].address == address) return places_[i].position;
    return 0;
}

void ResumeStore::Remember(const QString& address, double position, double duration) {
    if (!Storable(address)) return;
    const qsizetype before = places_.size();
    // Removing first keeps a single entry per address and moves a replayed one to the newest end.
    places_.removeIf([&](const Place& place) { return place.address == address; });
    // Of 1000 seconds, 940 is kept and 960 is not. A position below 1 would be floored to 0, which
    // Read skips.
    const bool keep = std::isfinite(position) && std::isfinite(duration) && duration > kMinimumLength &&
                      position >= 1 && position < duration * (1 - kEndShare);
    if (keep) {
        places_.append({address, std::floor(position)});
        while (places_.size() > kLimit) places_.removeFirst();
    }
    if (keep || places_.size() != before) Save();
}

void ResumeStore::Save() const {
    QByteArray text;
    for (const Place& place : places_)
        text += QByteArray::number(place.position, 'f', 0) + ' ' + place.address.toUtf8() + '\n';
    // Only a convenience: a folder that cannot take the file costs the places,
    // never the previous file.
    if (WriteIfChanged(file_, text) == Written::Failed) qWarning("could not write %s", qPrintable(file_));
}
