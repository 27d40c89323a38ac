#include "support/await_task.h"
#include "fixture_server.h"
#include "platform/app_error.h"
#include "net/http_client.h"
#include "sources/service_settings.h"
#include "sources/site_recipes.h"
#include "sources/video_resolver.h"
#include "sources/web_address.h"
#include "support/process_events_until.h"
#include "support/search_path.h"
#include "support/temp_home.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Response = FixtureServer::Response;

class VideoResolverTest : public ::testing::Test {
protected:
    VideoResolverTest() : resolver(client, settings) {
        client.SetTimeout(3000);
        settings.youtubeVideoHost = "videos.test";
        settings.googleVideoMatch = "/googlevideo/";
        settings.dailymotionHost = server.Authority();
        settings.gubaWatchMatch = server.Authority() + "/watch/";
        settings.gubaDownloadPrefix = "http://dl.test/download/";
        settings.gubaSiteName = "guba.test";
    }

    // A resolve run to its end, as a caller that waits for it sees it.
    static QString ResolveWith(VideoResolver& r, const QString& address) {
        return Await(r.ResolveVideoAddress(address, std::make_shared<RequestCancel>()));
    }
    QString Resolve(const QString& target) { return ResolveWith(resolver, server.Url(target)); }

    FixtureServer server;
    HttpClient client;
    ServiceSettings settings;
    VideoResolver resolver;
};

// Saved pages, cut down to what the recipes look at.
const QByteArray kYoutubePage =
    "<html><script>var fullscreenUrl = '/watch_fullscreen?fs=1&v=abc12' + '&t=OEgsToPDskK&hl=en';</script></html>";
const QByteArray kGooglePage =
    "<embed src=\"/googleplayer.swf?&videoUrl\\u003dhttp%3A%2F%2Fv.test%2Fget%3Fid%3D7%26sigh%3Dabc%26begin%3D0\">";
const QByteArray kDailymotionPage =
    "<script>so.addVariable(\"url\", \"http%3A%2F%2Fdm.test%2Fx1.flv%3Fkey%3D9\");\n"
    "so.addVariable(\"prevURL\", \"/prev\");</script>";
const QByteArray kDailymotionRefusedPage =
    "so.addVariable(\"errorTitle\", \"Content rejected.\");\n"
    "<embed flashvars=\"url=http%3A%2F%2Fdm.test%2Fr.flv&duration=42&x=1&more=2\">";
const QByteArray kGubaPage = "<a href=\"http://dl.test/download/original/123.avi?sig=1\">download</a>";

TEST_F(VideoResolverTest, EachRecipeCutsTheVideoAddressOutOfItsPage) {
    server.Route("/youtube/watch?v=abc12", Response{.body = kYoutubePage});
    server.Route("/googlevideo/videoplay?docid=7", Response{.body = kGooglePage});
    server.Route("/dailymotion/video/x1", Response{.body = kDailymotionPage});
    server.Route("/dailymotion/video/r", Response{.body = kDailymotionRefusedPage});
    server.Route("/dailymotion/flvplayer.swf?playerURL=http%3A%2F%2F" + server.Authority().toUtf8().replace(":", "%3A") +
                     "%2Fpage2",
                 Response{.body = "no markers here"});
    server.Route("/page2", Response{.body = kDailymotionPage});
    server.Route("/swf/dailymotion-x1", [](const FixtureServer::Request&) {
        return Response{.status = 302, .location = "/elsewhere"};
    });
    server.Route("/elsewhere", Response{.body = "elsewhere"});
    server.Route("/watch/123", Response{.body = kGubaPage});
    server.Route("/movie.swf?a=1&b=%2F", Response{.contentType = "application/x-shockwave-flash", .body = "FWS"});
    server.Route("/clip.flv?a=1&b=%2F", Response{.contentType = "video/x-flv", .body = "FLV"});

    const QString base = server.Url();
    struct Case {
        QString target;
        QString address;
        QString site;
    } cases[] = {
        {"/youtube/watch?v=abc12", "http://videos.test/get_video.php?video_id=abc12&t=OEgsToPDskK&.flv", "Youtube"},
        {"/googlevideo/videoplay?docid=7", "http://v.test/get?id=7&s&.flv", "Google Video"},
        {"/dailymotion/video/x1", "http://dm.test/x1.flv?key=9&.flv", "Dailymotion"},
        {"/dailymotion/video/r", "http://dm.test/r.flv&duration=42&x=1&.flv", "Dailymotion"},
        // The player address names a second page, fetched decoded.
        {"/dailymotion/flvplayer.swf?playerURL=http%3A%2F%2F" + server.Authority().replace(":", "%3A") + "%2Fpage2",
         "http://dm.test/x1.flv?key=9&.flv", "Dailymotion"},
        // The embedded player is posted to; the address stays.
        {"/swf/dailymotion-x1", base + "/swf/dailymotion-x1", "Dailymotion"},
        {"/watch/123", "http://dl.test/download/flash/123.avi.flv", "guba.test"},
        // A Flash movie is fetched, then returned unchanged and undecoded.
        {"/movie.swf?a=1&b=%2F", base + "/movie.swf?a=1&b=%2F", "previous"},
        // A direct video plays at its address as given.
        {"/clip.flv?a=1&b=%2F", base + "/clip.flv?a=1&b=%2F", "previous"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        resolver.siteName = "previous";
        const size_t before = server.Requests().size();
        EXPECT_EQ(Resolve(c.target), c.address);
        EXPECT_EQ(resolver.siteName, c.site);
        ASSERT_GT(server.Requests().size(), before);
        EXPECT_EQ(server.Requests()[before].target, c.target.toUtf8());
    }

    auto requested = [&](const QByteArray& method, const QByteArray& target, const QByteArray& version) {
        for (const auto& r : server.Requests())
            if (r.method == method && r.target == target && r.version == version) return true;
        return false;
    };
    EXPECT_TRUE(requested("GET", "/page2", "HTTP/1.1"));
    EXPECT_TRUE(requested("POST", "/swf/dailymotion-x1", "HTTP/1.0"));
}

TEST_F(VideoResolverTest, ARecipeWhoseMarkerIsMissingNeverPlaysAWrongCut) {
    const struct {
        QByteArray target, page;
        QString site;
    } pages[] = {
        {"/youtube/watch?v=1&list=2", "&v=abc12' but the ticket is gone", "Youtube"},
        {"/youtube/watch?v=2&list=2", "&t=TICKET& but no video id", "Youtube"},
        {"/googlevideo/videoplay?docid=1&x=2", "googleplayer.swf?&videoUrl\\u003dhttp%3A%2F%2Fv.test%2F no signature",
         "Google Video"},
        {"/dailymotion/video/1?x=2", "so.addVariable(\"url\", \"http%3A%2F%2Fdm.test%2Fx\"); prev is gone", "Dailymotion"},
        {"/dailymotion/video/2?x=2", "so.addVariable(\"errorTitle\", \"Content rejected.\"); flashvars=\"url=x no end",
         "Dailymotion"},
        {"/dailymotion/flvplayer.swf?x=2", "so.addVariable(\"url\", \"a\");\nso.addVariable(\"prevURL\"", "Dailymotion"},
        {"/watch/9?x=2", "http://dl.test/download/original/9.mpg no query", "guba.test"},
    };
    // The page goes to yt-dlp only where yt-dlp may read pages; its failure is
    // then its own sentence.
    const struct {
        const char* what;
        bool ytdl, onPath, toYtDlp;
    } readers[] = {
        {"ytdl on, yt-dlp present", true, true, true},
        {"ytdl on, no yt-dlp", true, false, false},
        {"ytdl off, yt-dlp present", false, true, false},
    };
    for (const auto& reader : readers) {
        const SearchPath path(reader.onPath);
        settings.ytdl = reader.ytdl;
        for (const auto& [target, page, site] : pages) {
            SCOPED_TRACE(reader.what + (" " + target.toStdString()));
            server.Route(target, Response{.body = page});
            try {
                Resolve(QString::fromUtf8(target));
                ADD_FAILURE() << "no message";
            } catch (const AppError& e) {
                EXPECT_EQ(e.Message(), reader.toYtDlp ? "yt-dlp could not read the page 127.0.0.1."
                                                      : "The " + site + " page holds no video address the player knows.");
            }
        }
    }
}

TEST_F(VideoResolverTest, RequestFailuresPassOutWithTheirMessage) {
    client.SetTimeout(300);
    server.Route("/youtube/hang", Response{.hang = true});
    server.Route("/youtube/loop", Response{.status = 302, .location = "/youtube/loop2"});
    server.Route("/youtube/loop2", Response{.status = 302, .location = "/youtube/loop"});
    server.Route("/youtube/big", Response{.body = QByteArray(HttpClient::kDefaultMaxBodyBytes + 1, 'x')});
    server.Route("/dailymotion/flvplayer.swf?playerURL=http%3A%2F%2Fgone.test:1%2F",
                 Response{.body = "page"});
    const quint16 closed = FixtureServer::ClosedPort();
    server.Route("/dailymotion/flvplayer.swf?playerURL=http%3A%2F%2F127.0.0.1%3A" + QByteArray::number(closed) + "%2F",
                 Response{.body = "page"});
    struct Case {
        QString address;
        QString message;
    } cases[] = {
        {server.Url("/youtube/missing"), "was not found (404)."},
        {QStringLiteral("http://127.0.0.1:%1/youtube").arg(closed), "refused the connection."},
        // The second fetch fails the same way.
        {server.Url("/dailymotion/flvplayer.swf?playerURL=http%3A%2F%2F127.0.0.1%3A" + QString::number(closed) + "%2F"),
         "refused the connection."},
        {server.Url("/youtube/hang"), "did not answer within 0.3 seconds"},
        {server.Url("/youtube/loop"), "redirects in a loop"},
        {server.Url("/youtube/big"), "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        resolver.siteName = "previous";
        try {
            ResolveWith(resolver, c.address);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
        }
    }
}

TEST_F(VideoResolverTest, LocalFilesPlayAsTheyAreWithoutAFetch) {
    TempHome home;
    home.Write("clip.flv", "x");
    home.Write("a b&c=d.flv", "x");
    const QString dir = home.Dir();
    const std::pair<QString, QString> cases[] = {
        {dir + "clip.flv", dir + "clip.flv"},
        {"file://" + dir + "a%20b&c=d.flv", "file://" + dir + "a%20b&c=d.flv"},
        {"FILE://" + dir + "clip.flv", "FILE://" + dir + "clip.flv"},
    };
    for (const auto& [address, played] : cases) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(ResolveWith(resolver, address), played);
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(VideoResolverTest, ALaterPlayRequestCallsTheEarlierOneOff) {
    client.SetTimeout(10000);
    server.Route("/youtube/slow", Response{.hang = true});
    server.Route("/youtube/watch?v=abc12", Response{.body = kYoutubePage});
    RequestSlot playRequest;
    QCoro::Task<QString> earlier = resolver.ResolveVideoAddress(server.Url("/youtube/slow"), playRequest.Renew());
    QCoro::Task<QString> later =
        resolver.ResolveVideoAddress(server.Url("/youtube/watch?v=abc12"), playRequest.Renew());
    // The earlier one ended the moment the later one started.
    EXPECT_TRUE(earlier.isReady());
    EXPECT_THROW(Await(earlier), RequestCanceled);
    EXPECT_EQ(Await(later), "http://videos.test/get_video.php?video_id=abc12&t=OEgsToPDskK&.flv");
    EXPECT_FALSE(client.Busy());
}

TEST_F(VideoResolverTest, APageOutOfReachIsSaidAtOnceAndItsYtDlpDropped) {
    // yt-dlp answers pages at once, except those under /slow/, which it never answers.
    const SearchPath path(
        "echo $$ > \"$(dirname \"$0\")/pid\"\n"
        "case \"$*\" in *slow*) exec sleep 30;; esac\n"
        "echo '{\"url\":\"http://127.0.0.1/from-yt-dlp.mp4\",\"title\":\"Read by yt-dlp\"}'\n");
    server.Route("/slow/missing", Response{.status = 404});
    server.Route("/slow/gone", Response{.status = 410});
    server.Route("/slow/loop", Response{.status = 302, .location = "/slow/loop"});
    server.Route("/slow/big", Response{.body = QByteArray(HttpClient::kDefaultMaxBodyBytes + 1, 'x')});
    server.Route("/slow/bomb", Response{.body = qCompress(QByteArray(40 * 1024 * 1024, '\0'), 9).mid(4),
                                        .contentEncoding = "deflate"});
    server.Route("/forbidden", Response{.status = 403});
    server.Route("/busy", Response{.status = 503});
    const QString refused = QStringLiteral("http://127.0.0.1:%1/slow/").arg(FixtureServer::ClosedPort());
    const struct {
        QString address;
        QString sentence;  // empty: yt-dlp's answer plays
    } cases[] = {
        {server.Url("/slow/missing"), "The page " + server.Authority() + "/slow/missing was not found (404)."},
        {server.Url("/slow/gone"), "was not found (410)."},
        {refused, "refused the connection."},
        {server.Url("/slow/loop"), "redirects in a loop"},
        {server.Url("/slow/big"), "is larger than 8 MiB"},
        {server.Url("/slow/bomb"), "could not be unpacked."},
        // A site may answer a browser so and still give yt-dlp its video.
        {server.Url("/forbidden"), {}},
        {server.Url("/busy"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        QFile::remove(path.File("pid"));
        QElapsedTimer clock;
        clock.start();
        try {
            const PlayableVideo video = Await(resolver.ResolvePlayable(c.address, std::make_shared<RequestCancel>()));
            EXPECT_TRUE(c.sentence.isEmpty()) << "played " << video.source.address.toStdString();
            EXPECT_EQ(video.source.address, "http://127.0.0.1/from-yt-dlp.mp4");
        } catch (const AppError& e) {
            EXPECT_TRUE(!c.sentence.isEmpty() && e.Message().contains(c.sentence)) << e.Message().toStdString();
            EXPECT_LT(clock.elapsed(), 1000);
            // yt-dlp is let go of: a stand-in that got as far as starting ends.
            ProcessEventsUntil([] { return false; }, 300);
            QFile pidFile(path.File("pid"));
            if (pidFile.open(QIODevice::ReadOnly)) {
                const QString proc = "/proc/" + QString::fromLatin1(pidFile.readAll().trimmed());
                EXPECT_TRUE(ProcessEventsUntil([&] { return !QFile::exists(proc); }, 3000)) << proc.toStdString();
            }
        }
    }
}

// yt-dlp's note to itself in a feed entry's address names other sites: it is
// never kept, and a recipe never matches on a fragment.
TEST_F(VideoResolverTest, YtDlpsInternalFragmentNeverEntersAListNorPicksARecipe) {
    const QString smuggled =
        "http://feeds.test/og.html#__youtubedl_smuggle=%7B%22force_videoid%22%3A+%22youtube%22%7D";
    const struct {
        QString given;
        std::optional<QString> listed;
    } entries[] = {
        {smuggled, "http://feeds.test/og.html"},
        {"  https://v.test/a#t=10 ", "https://v.test/a#t=10"},  // a fragment of the site's own stays
        {"rtmp://live.test/app/s", "rtmp://live.test/app/s"},
        {"edl:///etc/passwd,0,1", std::nullopt},
        {"lavfi://testsrc", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.given.toStdString());
        EXPECT_EQ(ListableWebAddress(e.given), e.listed);
    }
    EXPECT_EQ(CleanWebAddress(smuggled), "http://feeds.test/og.html");
    EXPECT_FALSE(RecipeClaims(smuggled.toUtf8(), settings));
    EXPECT_TRUE(RecipeClaims("http://www.youtube.test/watch?v=1#x", settings));
}

// A page, a recipe or yt-dlp hands the engine network addresses only.
TEST_F(VideoResolverTest, AnAddressTheEngineMustNotOpenIsRefusedWithASentence) {
    TempHome home;
    home.Write("secret.flv", "x");
    const QString secret = home.File("secret.flv");
    // A recipe's page whose cut is an engine-internal address or a local file.
    server.Route("/dailymotion/video/edl",
                 Response{.body = "so.addVariable(\"url\", \"edl%3A%2F%2F" + QUrl::toPercentEncoding(secret) +
                                  "%2C0%2C1\");\nso.addVariable(\"prevURL\", \"/prev\");"});
    server.Route("/dailymotion/video/lavfi",
                 Response{.body = "so.addVariable(\"url\", \"lavfi%3A%2F%2Ftestsrc\");\n"
                                  "so.addVariable(\"prevURL\", \"/prev\");"});
    // yt-dlp choosing a local file, or an engine-internal audio track.
    const SearchPath path(
        "case \"$*\" in *local*) echo '{\"url\":\"file://" + secret.toUtf8() + "\"}';;\n"
        "*) echo '{\"requested_formats\":[{\"url\":\"http://v.test/v.mp4\",\"vcodec\":\"avc1\",\"acodec\":\"none\"},"
        "{\"url\":\"av://lavfi:sine\",\"vcodec\":\"none\",\"acodec\":\"mp4a\"}]}';; esac\n");
    server.Route("/local.html", Response{.body = "<html>page</html>"});
    server.Route("/audio.html", Response{.body = "<html>page</html>"});
    const QString refusedScheme = "The player does not open \"%1:\" addresses; only web and streaming addresses play.";
    const struct {
        QString address;
        QString sentence;
    } cases[] = {
        {server.Url("/dailymotion/video/edl"), refusedScheme.arg("edl")},
        {server.Url("/dailymotion/video/lavfi"), refusedScheme.arg("lavfi")},
        {server.Url("/local.html"),
         "The player does not open the local file " + secret + " named by a page or a list from the web."},
        {server.Url("/audio.html"), refusedScheme.arg("av")},
        // An item of the user's own list with such an address is refused before any fetch.
        {"edl://" + secret + ",0,1", refusedScheme.arg("edl")},
        {"memory://abc", refusedScheme.arg("memory")},
        {"/dev/zero", "/dev/zero is not a file the player can play."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        try {
            const QString played = ResolveWith(resolver, c.address);
            ADD_FAILURE() << "played " << played.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.Message(), c.sentence);
        }
    }
    // A stream the engine speaks to itself is handed over without a fetch.
    const size_t before = server.Requests().size();
    EXPECT_EQ(ResolveWith(resolver, "rtsp://cam.test/live"), "rtsp://cam.test/live");
    EXPECT_EQ(server.Requests().size(), before);
}

// The look-ahead runs once per move: its answer waits for the play even when
// answers are not kept (cacheSeconds 0), and so does its failure.
TEST_F(VideoResolverTest, TheLookAheadsAnswerOrFailureIsKeptForThePlayItPreparedOnce) {
    // Only reads of a page count: a failure may ask yt-dlp for its version.
    const SearchPath path(
        "[ \"$1\" = --version ] && { echo 2099.01.01; exit 0; }\n"
        "echo x >> \"$(dirname \"$0\")/runs\"\n"
        "case \"$*\" in *bad*) echo 'ERROR: [generic] Unsupported URL: x' >&2; exit 1;; esac\n"
        "echo '{\"url\":\"http://v.test/1.mp4\"}'\n");
    const auto runs = [&] {
        QFile file(path.File("runs"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };
    server.Route("/good.html", Response{.body = "<html></html>"});
    server.Route("/bad.html", Response{.body = "<html></html>"});
    resolver.cacheSeconds = 0;
    for (const QString& page : {server.Url("/good.html"), server.Url("/bad.html")}) {
        SCOPED_TRACE(page.toStdString());
        const int before = runs();
        EXPECT_FALSE(resolver.LookedAhead(page));
        Await(resolver.Prefetch(page, std::make_shared<RequestCancel>()));
        EXPECT_TRUE(resolver.LookedAhead(page));
        EXPECT_EQ(resolver.Holds(page), page.contains("good"));
        // The play takes what the look-ahead found, without asking again.
        std::optional<QString> played, failure;
        try {
            played = Await(resolver.ResolvePlayable(page, std::make_shared<RequestCancel>())).source.address;
        } catch (const AppError& e) {
            failure = e.Message();
        }
        EXPECT_EQ(runs(), before + 1);
        if (page.contains("good")) {
            EXPECT_EQ(played, "http://v.test/1.mp4");
        } else {
            ASSERT_TRUE(failure.has_value());
            EXPECT_TRUE(failure->contains("127.0.0.1")) << failure->toStdString();
        }
        // Taken once: a later play asks afresh.
        EXPECT_FALSE(resolver.LookedAhead(page));
        try {
            Await(resolver.ResolvePlayable(page, std::make_shared<RequestCancel>()));
        } catch (const AppError&) {
        }
        EXPECT_EQ(runs(), before + 2);
    }
}

// What the resolver tells of redirects it met: the target's address and site.
class RedirectContinuationTest : public VideoResolverTest {
protected:
    RedirectContinuationTest() {
        QObject::connect(&resolver, &VideoResolver::redirectResolved,
                         [this](const CancelToken&, const MediaSource& source, const QString& site) {
                             told << source.address + " from " + site;
                         });
    }
    QStringList told;
};

TEST_F(RedirectContinuationTest, ARedirectedPagePlaysItsTargetAndTheOuterRequestCompletes) {
    server.Route("/youtube/old", Response{.status = 301, .location = "/youtube/watch?v=abc12"});
    server.Route("/youtube/watch?v=abc12", Response{.body = kYoutubePage});
    const QString playable = "http://videos.test/get_video.php?video_id=abc12&t=OEgsToPDskK&.flv";

    EXPECT_EQ(ResolveWith(resolver, server.Url("/youtube/old")), playable);

    EXPECT_EQ(told, QStringList{playable + " from Youtube"});
    // The continuation fetched the target, then the outer request followed it.
    ASSERT_EQ(server.Requests().size(), 3u);
    EXPECT_EQ(server.Requests()[1].target, "/youtube/watch?v=abc12");
    EXPECT_EQ(server.Requests()[2].target, "/youtube/watch?v=abc12");
}

TEST_F(RedirectContinuationTest, TheEmbeddedPlayerPostPlaysItsRedirectTarget) {
    server.Route("/swf/dailymotion-x1", [](const FixtureServer::Request& r) {
        // Only the POST is answered with the video page's address.
        if (r.method == "POST") return Response{.status = 302, .location = "/dailymotion/video/x1"};
        return Response{.body = "player"};
    });
    server.Route("/dailymotion/video/x1", Response{.body = kDailymotionPage});
    const QString given = server.Url("/swf/dailymotion-x1");

    EXPECT_EQ(ResolveWith(resolver, given), given);
    EXPECT_EQ(told, QStringList{"http://dm.test/x1.flv?key=9&.flv from Dailymotion"});
}

TEST_F(RedirectContinuationTest, ActsOnlyWhileResolving) {
    server.Route("/moved", Response{.status = 302, .location = "/here"});
    server.Route("/here", Response{.body = "update"});
    EXPECT_EQ(Await(client.Get(server.Url("/moved"), std::make_shared<RequestCancel>())).body, "update");
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(RedirectContinuationTest, ARedirectLoopEndsWithAMessage) {
    server.Route("/youtube/a", Response{.status = 302, .location = "/youtube/b"});
    server.Route("/youtube/b", Response{.status = 302, .location = "/youtube/a"});
    try {
        ResolveWith(resolver, server.Url("/youtube/a"));
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.Message().contains("redirects in a loop")) << e.Message().toStdString();
    }
    // The continuation's own resolve only followed redirects, and told nothing.
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(client.Busy());
}

TEST(ServiceSettingsTest, BuiltInValuesAndTheirOverrides) {
    TempHome home;
    const ServiceSettings builtIn = ServiceSettings::Load(home.Dir());
    EXPECT_EQ(builtIn.youtubeDeveloperId, "Pz3nWq8HcYu");
    EXPECT_TRUE(builtIn.ytdl);
    EXPECT_FALSE(builtIn.youtubeVideoHost.isEmpty());

    home.Write("services.ini",
               "[Services]\nyoutubeVideoHost=127.0.0.1:8080\nGUBASITENAME=\"guba here\"\nytdl=0\n");
    const ServiceSettings s = ServiceSettings::Load(home.Dir());
    EXPECT_EQ(s.youtubeVideoHost, "127.0.0.1:8080");
    EXPECT_EQ(s.gubaSiteName, "guba here");
    EXPECT_FALSE(s.ytdl);
    EXPECT_EQ(s.dailymotionHost, builtIn.dailymotionHost);
    EXPECT_EQ(s.versionFileUrl, builtIn.versionFileUrl);
}

TEST(ServiceSettingsTest, SystemWideFilesApplyFirstAndTheProgramFolderOverridesThemKeyByKey) {
    TempHome home;
    QTemporaryDir important, fallback;
    const auto writeSystemFile = [](const QTemporaryDir& dir, const QByteArray& text) {
        QDir(dir.path()).mkpath("tvrplayer");
        QFile file(dir.filePath("tvrplayer/services.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[services]\n" + text);
    };
    writeSystemFile(important, "updateCheck=0\nproductPageUrl=http://important/\n");
    writeSystemFile(fallback, "productPageUrl=http://fallback/\nversionFileUrl=http://fallback/v\nytdl=0\n");
    const QByteArray previous = qgetenv("XDG_CONFIG_DIRS");
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_DIRS", previous); });
    // The first folder is the more important one; a relative entry is ignored.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(important.path() + ":relative:" + fallback.path()));

    const ServiceSettings system = ServiceSettings::Load(home.Dir());
    EXPECT_FALSE(system.updateCheck);
    EXPECT_EQ(system.productPageUrl, "http://important/");
    EXPECT_EQ(system.versionFileUrl, "http://fallback/v");
    EXPECT_FALSE(system.ytdl);

    home.Write("services.ini", "[services]\nytdl=1\nproductPageUrl=http://mine/\n");
    const ServiceSettings mine = ServiceSettings::Load(home.Dir());
    EXPECT_TRUE(mine.ytdl);
    EXPECT_EQ(mine.productPageUrl, "http://mine/");
    EXPECT_FALSE(mine.updateCheck);  // not named in the program folder's file: the administrator's value holds
    EXPECT_EQ(mine.versionFileUrl, "http://fallback/v");
}

}  // namespace
