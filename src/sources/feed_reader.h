#pragma once

#include "platform/app_error.h"

#include <QCoro/QCoroTask>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// RSS 2.0 and Atom feeds, read by the player itself: Debian's yt-dlp does not
// read Atom, and following needs our own conditional requests anyway.

struct FeedEntry {
    QString id;       // guid, Atom id, or the address when the feed gives neither
    QString title;
    QString address;  // a video enclosure, media:content, or the entry's link
    QDateTime published;
};

struct Feed {
    QString title;
    QList<FeedEntry> entries;  // newest first
};

// What a feed may hold before it is refused: a text longer than this, or more
// entries, is no feed anyone follows.
struct FeedLimits {
    qsizetype maxTextChars = 64 * 1024;
    qsizetype maxEntries = 200000;
};

// Raised for a feed that cannot be followed; Message() is one sentence.
class FeedRefused : public AppError {
public:
    using AppError::AppError;
};

// An http or https address with a host, on one line: what an entry may play
// and what may be followed.
bool IsWebAddress(const QString& address);

// Reads an RSS 2.0 or Atom document. Empty when `document` is no feed (an HTML
// page, say: that goes to yt-dlp). Raises FeedRefused for a document type
// declaration (entity expansion), a text or entry count past the limits, broken
// XML, or a feed whose entries have no address; `source` names the feed in the
// sentence. Entries are sorted newest first; undated ones keep the feed's order.
std::optional<Feed> ReadFeed(const QByteArray& document, const QString& source, const FeedLimits& limits = {});

// ReadFeed in a thread of Qt's pool: the caller's loop (the window's) goes on
// turning while a large feed is scanned, and a refresh's other fetches go on
// meanwhile. It goes on in the main thread's loop once the scan is done, with
// the same result or the same FeedRefused. Without an application object the
// scan runs where it is asked for.
QCoro::Task<std::optional<Feed>> ReadFeedAside(QByteArray document, QString source, FeedLimits limits = {});
