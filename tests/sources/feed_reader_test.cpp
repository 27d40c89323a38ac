// RSS 2.0 and Atom read by the player: which address an entry plays, newest
// first, pages left to yt-dlp, and hostile documents refused in one sentence.
#include "sources/feed_reader.h"
#include "support/await_task.h"

#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The channel title carries spaces around it and two inside, so the expected "The Show" holds only
// if the reader trims and collapses white space. The media prefix is bound here because the items
// use media:content without declaring it.
QByteArray Rss(const QByteArray& items) {
    return R"(<?xml version="1.0"?><rss version="2.0" xmlns:media="http://search.yahoo.com/mrss/"><channel>
<title> The  Show </title><link>http://show.test/</link>)" + items + "</channel></rss>";
}

// Entries go in after the feed's own title, so a reader that confused the two title levels would
// fail the title check.
QByteArray Atom(const QByteArray& entries) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><feed xmlns="http://www.w3.org/2005/Atom"
xmlns:media="http://search.yahoo.com/mrss/"><title>A Channel</title>)" + entries + "</feed>";
}

TEST(FeedReader, EachEntryPlaysItsVideoNewestFirst) {
    // RSS case: item Two has no guid, so its link doubles as its id; item Three has a video in
    // media:content and a jpeg enclosure, and the video wins; item One's enclosure wins over its
    // link. The document order One, Three, Two becomes 3, 2, 1 by date. Atom case: the Flash
    // content and the self link are passed over, a link without rel counts as the alternate, and
    // the audio enclosure wins over it.
    const struct {
        const char* what;
        QByteArray document;
        QString title;
        QStringList lines;  // "id|title|address", newest first
    } cases[] = {
        {"RSS with enclosures, media:content and links",
         Rss(R"(<item><title>One</title><guid>g1</guid><pubDate>Mon, 01 Jan 2024 10:00:00 +0000</pubDate>
<link>http://show.test/1</link><enclosure url="http://cdn.test/1.mp4" type="video/mp4" length="1"/></item>
<item><title>Three</title><guid>g3</guid><pubDate>Wed, 03 Jan 2024 10:00:00 +0000</pubDate>
<media:group><media:content url="http://cdn.test/3.webm" type="video/webm"/></media:group>
<enclosure url="http://cdn.test/3.jpg" type="image/jpeg"/></item>
<item><title>Two</title><pubDate>Tue, 02 Jan 2024 10:00:00 +0000</pubDate><link>http://show.test/2</link></item>)"),
         "The Show",
         {"g3|Three|http://cdn.test/3.webm", "http://show.test/2|Two|http://show.test/2",
          "g1|One|http://cdn.test/1.mp4"}},
        {"Atom with alternate links and an enclosure",
         Atom(R"(<entry><id>yt:a</id><title>Older</title><published>2024-01-01T00:00:00Z</published>
<link rel="alternate" href="http://v.test/watch?v=a"/>
<media:group><media:content url="http://v.test/v/a" type="application/x-shockwave-flash"/></media:group></entry>
<entry><id>yt:b</id><title>Newer</title><published>2024-02-01T00:00:00Z</published>
<link rel="self" href="http://v.test/feeds/b"/><link href="http://v.test/watch?v=b"/>
<link rel="enclosure" type="audio/mpeg" href="http://v.test/b.mp3"/></entry>)"),
         "A Channel",
         {"yt:b|Newer|http://v.test/b.mp3", "yt:a|Older|http://v.test/watch?v=a"}},
        {"undated entries keep the feed's order",
         Rss("<item><title>B</title><link>http://s.test/b</link></item>"
             "<item><title>A</title><link>http://s.test/a</link></item>"),
         "The Show", {"http://s.test/b|B|http://s.test/b", "http://s.test/a|A|http://s.test/a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument is the name that refusals give the feed, as the next test shows.
        const std::optional<Feed> feed = ReadFeed(c.document, "show.test");
        // Fatal on purpose: the lines below dereference the optional.
        ASSERT_TRUE(feed.has_value());
        EXPECT_EQ(feed->title, c.title);
        QStringList lines;
        for (const FeedEntry& entry : feed->entries) lines << entry.id + '|' + entry.title + '|' + entry.address;
        EXPECT_EQ(lines, c.lines);
    }
}

// Two outcomes are kept apart: a document that is no feed gives an empty optional, so that the
// caller can try something else, while a feed that cannot be used throws FeedRefused.
TEST(FeedReader, PagesAreNoFeedsAndHostileFeedsAreRefused) {
    // The samples include unclosed tags and JSON. A parse error before any feed root has been seen
    // must therefore end as "no feed"; an exception here would fail the test.
    for (const QByteArray& page : {QByteArray("<!DOCTYPE html><html><body><a href=x>v</a></body></html>"),
                                   QByteArray("<html><head><title>x</title><body><br></body></html>"),
                                   QByteArray("<p>not even <b>closed"), QByteArray("{\"json\": true}")}) {
        EXPECT_FALSE(ReadFeed(page, "page.test").has_value()) << page.toStdString();
    }

    // Expanded, a is 10 characters, b is 100 and c is 1000. That is far below the 65536 limit on a
    // text, so this refusal has to come from the declarations themselves and not from the length.
    const QByteArray laughs = R"(<?xml version="1.0"?><!DOCTYPE rss [<!ENTITY a "aaaaaaaaaa">
<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>
<rss><channel><title>&c;</title><item><link>http://s.test/1</link></item></channel></rss>)";
    // The 70000 characters pass the limit of 65536. In the third case a javascript: link counts as
    // no address, just like a missing link. The last sentence stops before the line number, which
    // is why the check below compares only the start.
    const struct {
        const char* what;
        QByteArray document;
        const char* sentence;
    } refused[] = {
        {"entity expansion", laughs, "The feed evil.test declares entities of its own; it was not read."},
        {"a huge text", Rss("<item><title>" + QByteArray(70000, 'x') + "</title><link>http://s.test/1</link></item>"),
         "The feed evil.test holds a text longer than 65536 characters; it was not read."},
        {"entries without address",
         Rss("<item><title>no link</title></item><item><link>javascript:alert(1)</link></item>"),
         "The feed evil.test gives no video address for any of its entries."},
        {"broken XML after the start", Rss("<item><title>x</item>"), "The feed evil.test is broken at line"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            // The result is dropped because only the exception matters. ADD_FAILURE does not leave
            // the loop, so the remaining cases still run.
            ReadFeed(c.document, "evil.test");
            ADD_FAILURE() << "not refused";
        } catch (const FeedRefused& e) {
            EXPECT_TRUE(e.Message().startsWith(c.sentence)) << e.Message().toStdString();
        }
    }
}

// The entries are undated and keep the feed's order, so the last one read must be number 99999; a
// cut or a reordering would show there.
TEST(FeedReader, AHundredThousandEntriesAreReadWhole) {
    QByteArray items;
    for (int i = 0; i < 100000; ++i) items += "<item><link>http://s.test/" + QByteArray::number(i) + "</link></item>";
    const std::optional<Feed> feed = ReadFeed(Rss(items), "big.test");
    ASSERT_TRUE(feed.has_value());
    ASSERT_EQ(feed->entries.size(), 100000);
    EXPECT_EQ(feed->entries.last().address, "http://s.test/99999");
}

// Scanned aside: the same feed or the same refusal, from another thread, while
// the caller's loop goes on turning.
TEST(FeedReader, ReadAsideTheLoopTurnsAndTheOutcomeIsTheSame) {
    QByteArray items;
    for (int i = 0; i < 100000; ++i) items += "<item><link>http://s.test/" + QByteArray::number(i) + "</link></item>";
    // Counts the timer's shots on the calling thread. They can arrive only while this thread's
    // event loop runs, that is, inside Await.
    int turns = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++turns; });
    tick.start(1);
    const std::optional<Feed> feed = Await(ReadFeedAside(Rss(items), "big.test"));
    tick.stop();
    ASSERT_TRUE(feed.has_value());
    ASSERT_EQ(feed->entries.size(), 100000);
    EXPECT_EQ(feed->entries.last().address, "http://s.test/99999");
    // A scan on this thread would hold up the timer for as long as it lasted. The bound is low so
    // that a fast machine still passes.
    EXPECT_GT(turns, 10);

    EXPECT_FALSE(Await(ReadFeedAside("<!DOCTYPE html><html><body>a page</body></html>", "page.test")).has_value());
    try {
        // The refusal is thrown while scanning on the other thread and has to come out of Await
        // with its type and message intact.
        Await(ReadFeedAside(Rss("<item><title>x</item>"), "evil.test"));
        ADD_FAILURE() << "not refused";
    } catch (const FeedRefused& e) {
        EXPECT_TRUE(e.Message().startsWith("The feed evil.test is broken at line")) << e.Message().toStdString();
    }
}

}  // namespace
