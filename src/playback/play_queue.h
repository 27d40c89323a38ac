#pragma once

#include <QList>
#include <QString>

// What a play goes through in order: the items of a sub-category as they were
// when its play began, or several files opened at once. Moving on, "next" and
// "previous" go by index within it.
struct PlayQueue {
    struct Entry {
        QString address;
        QString title;  // what the user knows it by
    };
    QList<Entry> entries;
    int current = 0;
    // The line the info panel shows under the title ("Category // Sub-category").
    QString information;

    bool IsEmpty() const { return entries.isEmpty(); }
    const Entry& Current() const { return entries.at(current); }
};
