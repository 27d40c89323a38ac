// Following feeds and pages on a loopback server: a sub-category filled at
// once, refreshes that ask conditionally, add only what is new at the top and
// leave the list file alone when nothing is.
#include "fixture_server.h"
#include "net/http_client.h"
#include "platform/app_error.h"
#include "playlist/list_model.h"
#include "playlist/watch_marks.h"
#include "sources/followed_sources.h"
#include "sources/web_playlist_import.h"
#include "support/await_task.h"
#include "support/temp_home.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One category, one sub-category and one entry, each numbered 0, so whatever following adds starts
// at number 1 in the checks below.
const QByteArray kList = "[main]\nname0=Shows\n[Title0]\nname=Old\nmainid=0\n[URL0]\nname=First\ntitelid=0\nurl=http://a/1\n";

QByteArray AtomEntry(const QByteArray& id, const QByteArray& title, const QByteArray& day) {
    return "<entry><id>" + id + "</id><title>" + title + "</title><published>2024-01-" + day +
           "T00:00:00Z</published><link rel=\"alternate\" href=\"http://v.test/watch?v=" + id + "\"/></entry>";
}

QByteArray Atom(const QByteArray& entries) {
    return "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\"><title>A Channel</title>" + entries +
           "</feed>";
}

// The items have no dates and so keep their order. A larger count repeats the earlier guids and
// appends new ones: going from 1 to 2 leaves ep0 known and makes ep1 the only new item.
QByteArray RssWithEnclosures(int count) {
    QByteArray items;
    for (int i = 0; i < count; ++i)
        items += "<item><title>Episode " + QByteArray::number(i) + "</title><guid>ep" + QByteArray::number(i) +
                 "</guid><enclosure url=\"http://cdn.test/" + QByteArray::number(i) +
                 ".mp4\" type=\"video/mp4\"/></item>";
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>The Podcast</title>" + items +
           "</channel></rss>";
}

// A feed whose server answers 304 to a request that names what it sent last.
struct ConditionalFeed {
    QByteArray body;
    QByteArray etag;          // sent as ETag when set
    QByteArray lastModified;  // sent as Last-Modified when set

    // Works from the fields as they are at the time of the request, so a test changes what the
    // server sends by assigning to body, etag or lastModified.
    FixtureServer::Response Answer(const FixtureServer::Request& request) const {
        // The checks for empty matter: a request without the header yields an empty value, which
        // would equal an unset validator and bring a 304 for a feed never read.
        const bool same = (!etag.isEmpty() && request.headers.value("if-none-match") == etag) ||
                          (!lastModified.isEmpty() && request.headers.value("if-modified-since") == lastModified);
        QByteArray validators;
        if (!etag.isEmpty()) validators += "ETag: " + etag + "\r\n";
        if (!lastModified.isEmpty()) validators += "Last-Modified: " + lastModified + "\r\n";
        // The content type is emptied as well, which makes the server leave that header out of the
        // 304.
        if (same) return {.status = 304, .contentType = {}, .extraHeaders = validators};
        return {.contentType = "application/xml", .body = body, .extraHeaders = validators};
    }
};

class FollowedSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file has to exist before the model opens it.
        home.Write("list.tvr", kList);
        model.OpenList(home.File("list.tvr"));
        sources.marks = &marks;
        // The handlers capture the fixture and not a copy of the feed, so later changes to atom
        // and rss take effect without a new route.
        server.Route("/atom", [this](const FixtureServer::Request& r) { return atom.Answer(r); });
        server.Route("/rss", [this](const FixtureServer::Request& r) { return rss.Answer(r); });
    }
    // Await turns the event loop until the task ends, and the server in this same thread answers
    // from that loop.
    SourceReport Follow(const QString& address) { return Await(sources.Follow(address)); }
    QList<SourceReport> Refresh() { return Await(sources.Refresh()); }
    // A refresh that runs on beside the test: `done` once its reports are in.
    struct RunningRefresh {
        QList<SourceReport> reports;
        bool done = false;
        QCoro::Task<> task;
    };
    // The coroutine keeps a reference to the result, so the result lives on the heap, where its
    // address stays the same when the pointer is handed to the test.
    std::unique_ptr<RunningRefresh> StartRefresh() {
        auto running = std::make_unique<RunningRefresh>();
        // The lambda captures nothing and takes references as parameters: it is gone once
        // StartRefresh returns, and a coroutine resumed later could not reach its captures.
        const auto run = [](FollowedSources& from, RunningRefresh& into) -> QCoro::Task<> {
            into.reports = co_await from.Refresh();
            into.done = true;
        };
        running->task = run(sources, *running);
        return running;
    }
    QByteArray List() const { return home.Read("list.tvr"); }

    // The order of these members counts: marks needs home, and sources refers to model and http,
    // which are therefore built before it and destroyed after it.
    TempHome home;
    FixtureServer server;
    ListModel model;
    HttpClient http;
    WatchMarks marks{home.File("marks.ini")};
    FollowedSources sources{model, http};
    // One feed has only an ETag and the other only a Last-Modified, so each of the two conditional
    // headers is tested without help from the other.
    ConditionalFeed atom{Atom(AtomEntry("a", "Older", "01") + AtomEntry("b", "Newer", "02")), "\"v1\"", {}};
    ConditionalFeed rss{RssWithEnclosures(2), {}, "Mon, 01 Jan 2024 10:00:00 GMT"};
};

TEST_F(FollowedSourcesTest, FollowingFillsASubCategoryNewestFirstAndKeepsTheAddressInIt) {
    const SourceReport report = Follow(server.Url("/atom"));
    EXPECT_EQ(ReportLine(report), "Following/A Channel: 2 new");
    EXPECT_EQ(Follow(server.Url("/rss")).added, 2);
    const QByteArray list = List();
    // Both feeds share the one category Following, made by the first follow; its number 1 is the
    // mainid of both sub-categories.
    EXPECT_TRUE(list.contains("[main]\nname0=Shows\nname1=Following\n")) << list.toStdString();
    EXPECT_TRUE(list.contains("[Title1]\nname=A Channel\nmainid=1\nfollow=" + server.Url("/atom").toUtf8() + "\n"));
    EXPECT_TRUE(list.contains("[Title2]\nname=The Podcast\nmainid=1\nfollow=" + server.Url("/rss").toUtf8() + "\n"));
    // The Atom document names Older first, yet Newer stands on top because of its date. The
    // undated podcast keeps its own order.
    EXPECT_TRUE(list.contains("[URL1]\nname=Newer\ntitelid=1\nurl=http://v.test/watch?v=b\n"
                              "[URL2]\nname=Older\ntitelid=1\nurl=http://v.test/watch?v=a\n"
                              "[URL3]\nname=Episode 0\ntitelid=2\nurl=http://cdn.test/0.mp4\n"));
    // What a follow fills in is not news; what later refreshes find is.
    EXPECT_FALSE(marks.IsNew("http://v.test/watch?v=b"));
    // Following it again adds no second sub-category.
    EXPECT_EQ(Follow(server.Url("/atom")).added, 0);
    EXPECT_EQ(model.FollowedTitles().size(), 2);
}

TEST_F(FollowedSourcesTest, AnUnchangedSourceCostsOne304AndTheFilesStayUntouched) {
    Follow(server.Url("/atom"));
    Follow(server.Url("/rss"));
    const QByteArray before = List();
    const QDateTime listTime = QFileInfo(home.File("list.tvr")).lastModified();
    const QByteArray state = home.Read("list.tvr.follow");
    // Remembers how many requests the follows made, so that the refresh's own can be counted and
    // picked out from here on.
    const size_t asked = server.Requests().size();

    const QList<SourceReport> reports = Refresh();
    ASSERT_EQ(reports.size(), 2);
    for (const SourceReport& report : reports) {
        EXPECT_TRUE(report.unchanged) << report.name.toStdString();
        EXPECT_EQ(report.added, 0);
    }
    // One request per source and no more: a 304 must not lead to a second, unconditional fetch.
    ASSERT_EQ(server.Requests().size(), asked + 2);
    EXPECT_EQ(server.Requests()[asked].headers.value("if-none-match"), "\"v1\"");
    EXPECT_EQ(server.Requests()[asked + 1].headers.value("if-modified-since"), "Mon, 01 Jan 2024 10:00:00 GMT");
    EXPECT_EQ(List(), before);
    // Equal bytes alone would not show that the file had been written again with the same content;
    // the time of change does.
    EXPECT_EQ(QFileInfo(home.File("list.tvr")).lastModified(), listTime);
    EXPECT_EQ(home.Read("list.tvr.follow"), state);
}

TEST_F(FollowedSourcesTest, ARefreshAddsOnlyWhatIsNewAtTheTopAndKeepsTheUsersEdits) {
    Follow(server.Url("/atom"));
    // The user renames one entry and deletes the other.
    model.LoadItemLevel();
    // Row 0 is the entry First, so row 1 is Newer and row 2 is Older. The address stays the same
    // while the name changes.
    model.ChangeItem(1, "Renamed", "http://v.test/watch?v=b");
    model.DeleteItem(2);
    model.SaveList();
    // All four entries are sent, the deleted one included, as a real feed would go on doing. Only
    // c and d may be added.
    atom.body = Atom(AtomEntry("a", "Older", "01") + AtomEntry("b", "Newer", "02") + AtomEntry("c", "Newest", "03") +
                     AtomEntry("d", "Latest", "04"));
    // With the old tag the server would answer 304 and the longer body would never be read.
    atom.etag = "\"v2\"";

    const QList<SourceReport> reports = Refresh();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(ReportLine(reports[0]), "Following/A Channel: 2 new");
    // The whole file is compared. Latest and Newest stand above the renamed entry, b is neither
    // doubled nor given its old name back, and the deleted a does not return, so what was seen
    // before is remembered apart from the list.
    EXPECT_EQ(List(), "[URL0]\nname=First\ntitelid=0\nurl=http://a/1\n"
                      "[URL1]\nname=Latest\ntitelid=1\nurl=http://v.test/watch?v=d\n"
                      "[URL2]\nname=Newest\ntitelid=1\nurl=http://v.test/watch?v=c\n"
                      "[URL3]\nname=Renamed\ntitelid=1\nurl=http://v.test/watch?v=b\n"
                      "[main]\nname0=Shows\nname1=Following\n[Title0]\nname=Old\nmainid=0\n"
                      "[Title1]\nname=A Channel\nmainid=1\nfollow=" +
                          server.Url("/atom").toUtf8() + "\n");
    EXPECT_TRUE(marks.IsNew("http://v.test/watch?v=c"));
    EXPECT_FALSE(marks.IsNew("http://v.test/watch?v=b"));
    // Told again, nothing comes twice.
    atom.etag.clear();
    EXPECT_EQ(Refresh().value(0).added, 0);
}

TEST_F(FollowedSourcesTest, AFailingSourceKeepsItsItemsAndSaysWhyWhileTheOthersGoOn) {
    Follow(server.Url("/atom"));
    Follow(server.Url("/rss"));
    // Replaces the routes from SetUp, so the same addresses that were followed successfully now
    // fail in two ways: one at once, the other only by running out of time.
    server.Route("/atom", FixtureServer::Response{.status = 404});
    server.Route("/rss", FixtureServer::Response{.hang = true});
    // Keeps the wait for the hanging source short. The message speaks of whole seconds, so 1500 ms
    // appears there as 2.
    sources.timeoutMs = 1500;
    const QByteArray before = List();
    const QList<SourceReport> reports = Refresh();
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].failure, "The page " + server.Authority() + "/atom was not found (404).")
        << reports[0].failure.toStdString();
    EXPECT_EQ(reports[1].failure, "127.0.0.1 did not answer within 2 seconds.");
    // The line for display says only that the source failed; the reason stands in the report and
    // can be asked for by address afterwards.
    EXPECT_EQ(ReportLine(reports[1]), "Following/The Podcast: failed");
    EXPECT_EQ(List(), before);
    EXPECT_EQ(sources.FailureOf(server.Url("/rss")), reports[1].failure);
}

TEST_F(FollowedSourcesTest, AtMostFourSourcesAreAskedAtOnce) {
    // Each source is first followed with one item and an immediate answer, since a held one would
    // block Follow. The route is then changed to two items, held, so that the refresh can be
    // watched while it waits. No validators are sent, so no answer can be a 304.
    for (int i = 0; i < 6; ++i) {
        const QByteArray path = "/feed" + QByteArray::number(i);
        server.Route(path, FixtureServer::Response{.contentType = "application/xml", .body = RssWithEnclosures(1)});
        Follow(server.Url(path));
        server.Route(path, FixtureServer::Response{.contentType = "application/xml", .body = RssWithEnclosures(2),
                                                   .held = true});
    }
    const std::unique_ptr<RunningRefresh> refresh = StartRefresh();
    int most = 0;
    while (!refresh->done) {
        // Waits for four held answers, but no longer than 500 ms: six sources at four a time leave
        // a last round of two, which never reaches four.
        ProcessEventsUntil([&] { return server.HeldCount() >= 4 || refresh->done; }, 500);
        most = std::max(most, server.HeldCount());
        server.Release();
        // Gives the refresh time to take in the released answers and ask the next sources before
        // they are counted again.
        ProcessEventsUntil([&] { return refresh->done; }, 100);
    }
    EXPECT_EQ(most, 4);
    ASSERT_EQ(refresh->reports.size(), 6);
    // Item ep0 is known from the follow, so ep1 is the one addition for each source.
    for (const SourceReport& report : refresh->reports) EXPECT_EQ(report.added, 1) << report.failure.toStdString();
}

// A follow that ends while a refresh waits for its sources: each keeps what
// the other wrote of its own sources, so nothing comes in twice later.
TEST_F(FollowedSourcesTest, AFollowDuringARefreshAndTheRefreshKeepEachOthersState) {
    Follow(server.Url("/atom"));
    atom.body = Atom(AtomEntry("a", "Older", "01") + AtomEntry("b", "Newer", "02") + AtomEntry("c", "Newest", "03"));
    atom.etag = "\"v2\"";
    // The answer is still worked out by the feed, but goes out only on Release. This keeps the
    // refresh waiting for as long as the test needs.
    server.Route("/atom", [this](const FixtureServer::Request& r) {
        FixtureServer::Response answer = atom.Answer(r);
        answer.held = true;
        return answer;
    });
    const std::unique_ptr<RunningRefresh> refresh = StartRefresh();
    // From here on the refresh has sent its request and is stopped at the answer, so the follow
    // below runs from start to end in the middle of it.
    ASSERT_TRUE(ProcessEventsUntil([&] { return server.HeldCount() == 1; }, 5000));
    EXPECT_EQ(Follow(server.Url("/rss")).added, 2);
    server.Release();
    ASSERT_TRUE(ProcessEventsUntil([&] { return refresh->done; }, 5000));
    ASSERT_EQ(refresh->reports.size(), 1);
    EXPECT_EQ(refresh->reports[0].added, 1);

    // Without the hold again, since the plain Refresh below would otherwise wait for a Release
    // that never comes.
    server.Route("/atom", [this](const FixtureServer::Request& r) { return atom.Answer(r); });
    rss.lastModified = "Tue, 02 Jan 2024 10:00:00 GMT";  // read whole again: all of it is known
    const QByteArray before = List();
    for (const SourceReport& report : Refresh()) EXPECT_EQ(report.added, 0) << report.name.toStdString();
    EXPECT_EQ(List(), before);
    // Each match overwrites the one before, so the tag of the last request for /atom remains. It
    // is the "v2" received by the interrupted refresh, which shows that the follow in between did
    // not cost it that tag.
    QByteArray atomAskedWith;
    for (const FixtureServer::Request& request : server.Requests())
        if (request.target == "/atom") atomAskedWith = request.headers.value("if-none-match");
    EXPECT_EQ(atomAskedWith, "\"v2\"");
}

TEST_F(FollowedSourcesTest, AHugeFeedKeepsToTheListsLimitAndHostileOnesAreRefused) {
    QByteArray items;
    for (int i = 0; i < 100000; ++i) items += "<item><link>http://s.test/" + QByteArray::number(i) + "</link></item>";
    server.Route("/huge", FixtureServer::Response{.contentType = "application/rss+xml",
                                                  .body = "<rss><channel><title>Huge</title>" + items +
                                                          "</channel></rss>"});
    const SourceReport report = Follow(server.Url("/huge"));
    // The entry First already takes one place, so one less than the limit is left for the feed.
    // The notice names both the number taken and the 100000 offered.
    EXPECT_EQ(report.added, ListModel::kMaxEntries - 1);
    EXPECT_EQ(report.notice, WebPlaylistLimitMessage(ListModel::kMaxEntries - 1, 100000));
    EXPECT_EQ(model.ItemCount(), ListModel::kMaxEntries);

    // Puts the short list back on disk. It is what each refused follow below must leave byte for
    // byte as it was.
    home.Write("list.tvr", kList);
    const QByteArray before = List();
    server.Route("/empty", FixtureServer::Response{.contentType = "text/xml",
                                                   .body = "<rss><channel><item><title>x</title></item></channel></rss>"});
    server.Route("/page", FixtureServer::Response{.body = "<html><body>no feed</body></html>"});
    // With yt-dlp off, a page that is no feed has nowhere left to go and is refused, instead of
    // being handed on.
    sources.ytDlp = false;
    const struct {
        const char* path;
        QString sentence;
    } refused[] = {
        {"/empty", "The feed 127.0.0.1 gives no video address for any of its entries."},
        {"/page", "127.0.0.1 is no feed, and yt-dlp is turned off."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        try {
            Follow(server.Url(c.path));
            ADD_FAILURE() << "followed";
        } catch (const AppError& e) {
            EXPECT_EQ(e.Message(), c.sentence);
        }
        // Checked after each refusal: a failed follow may not leave an empty sub-category behind.
        EXPECT_EQ(List(), before);
    }
}

TEST_F(FollowedSourcesTest, APageGoesToYtDlpWhichListsItsVideos) {
    // This test runs the real program, so it is skipped where that is not installed.
    if (QStandardPaths::findExecutable("yt-dlp").isEmpty()) GTEST_SKIP() << "no yt-dlp";
    // The generic extractor lists the players a page embeds.
    server.Route("/channel", FixtureServer::Response{.body = R"(<html><head><title>Embeds</title></head><body>
<iframe src="https://www.youtube.com/embed/aaaaaaaaaaa"></iframe>
<iframe src="https://www.youtube.com/embed/bbbbbbbbbbb"></iframe>
<iframe src="https://player.vimeo.com/video/123456"></iframe></body></html>)"});
    const SourceReport report = Follow(server.Url("/channel"));
    // The sub-category takes its name from the page's title, and each of the three embedded
    // players becomes an entry.
    EXPECT_EQ(ReportLine(report), "Following/Embeds: 3 new");
    const QByteArray list = List();
    EXPECT_TRUE(list.contains("url=https://www.youtube.com/embed/aaaaaaaaaaa\n")) << list.toStdString();
    EXPECT_TRUE(list.contains("url=https://player.vimeo.com/video/123456\n")) << list.toStdString();
    // yt-dlp can append data for its own use to an address, under a marker containing this word.
    // Such an addition must not reach the list, where the address is kept for playing.
    EXPECT_FALSE(list.contains("smuggle"));
}

}  // namespace
