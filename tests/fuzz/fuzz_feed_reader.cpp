// The feed reader on any bytes: it answers "no feed", a feed, or one refusal,
// and what it gives keeps its promises: every entry has an address to play.
#include "sources/feed_reader.h"

#include <cstdlib>

namespace {

void CheckRead(const QByteArray& document) {
    try {
        const std::optional<Feed> feed = ReadFeed(document, "fuzz.test", FeedLimits{4096, 1000});
        if (!feed) return;
        for (const FeedEntry& entry : feed->entries)
            if (entry.address.isEmpty() || entry.id.isEmpty() || entry.title.isEmpty()) abort();
        if (feed->entries.size() > 1000) abort();
    } catch (const FeedRefused& refused) {
        if (refused.Message().isEmpty()) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckRead(input);
    // Inside a feed's item too, where most of the reading happens.
    CheckRead("<rss><channel><item>" + input + "</item></channel></rss>");
    CheckRead("<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry>" + input + "</entry></feed>");
    return 0;
}
