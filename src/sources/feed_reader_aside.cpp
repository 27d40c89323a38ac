// ReadFeed beside the caller's loop. Apart from the reader itself: the fuzz
// targets build the reader alone, without coroutines.
#include "sources/feed_reader.h"
#include "sources/run_aside.h"

QCoro::Task<std::optional<Feed>> ReadFeedAside(QByteArray document, QString source, FeedLimits limits) {
    RunAside scan(*QThreadPool::globalInstance(), [document = std::move(document), source = std::move(source), limits] {
        return ReadFeed(document, source, limits);
    });
    co_return co_await scan;
}
