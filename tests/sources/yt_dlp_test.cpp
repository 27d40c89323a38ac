// The player's own yt-dlp: what it asks, what it reads of the answer, how it
// fails, and how a page no recipe knows reaches it.
#include "fixture_server.h"
#include "net/http_client.h"
#include "platform/app_error.h"
#include "sources/video_resolver.h"
#include "sources/yt_dlp.h"
#include "support/await_task.h"
#include "support/search_path.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

using Response = FixtureServer::Response;

QByteArray ReadAll(const QString& path) {
    // A file that can't be opened reads as empty, so a pid file not written yet gives pid 0 and a
    // missing run log gives no runs.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(YtDlpAnswer, TheEngineGetsWhatYtDlpChose) {
    // Each case's headers are listed in sorted order, because the loop sorts what it gets before
    // comparing.
    const struct {
        const char* what;
        QByteArray json;
        QString address;
        QStringList audio, headers;
    } cases[] = {
        {"split format: picture and external audio, with the site's headers",
         R"({"title":"Clip","duration":65.5,"thumbnail":"http://i/t.jpg","requested_formats":[
              {"url":"http://v/video.mp4?a=1&b=%2C","vcodec":"avc1","acodec":"none",
               "http_headers":{"User-Agent":"UA 1.0","Referer":"http://page/","Cookie":"k=v; j=w"}},
              {"url":"http://v/audio.m4a","vcodec":"none","acodec":"mp4a"}]})",
         "http://v/video.mp4?a=1&b=%2C", {"http://v/audio.m4a"}, {"Cookie: k=v; j=w", "Referer: http://page/", "User-Agent: UA 1.0"}},
        {"a direct result plays", R"({"title":"Direct","direct":true,"url":"http://h/clip.webm","http_headers":{}})",
         "http://h/clip.webm", {}, {}},
        {"HLS: the manifest is the address", R"({"url":"http://h/live.m3u8","protocol":"m3u8_native"})",
         "http://h/live.m3u8", {}, {}},
        {"DASH: the manifest, which the engine reads itself",
         R"({"url":"http://h/seg/","protocol":"http_dash_segments","manifest_url":"http://h/x.mpd"})", "http://h/x.mpd",
         {}, {}},
        {"a header that would forge another line is dropped",
         R"({"url":"http://h/a.mp4","http_headers":{"Referer":"x\r\nEvil: 1","Accept":"*/*"}})", "http://h/a.mp4", {},
         {"Accept: */*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WebVideo video = ReadWebVideo(c.json);
        EXPECT_EQ(video.address, c.address);
        EXPECT_EQ(video.extras.audioFiles, c.audio);
        // The order of the headers carries no meaning, so a sorted copy is compared.
        QStringList headers = video.extras.httpHeaders;
        headers.sort();
        EXPECT_EQ(headers, c.headers);
    }
    // The first case is the one that carries a title, a duration and a thumbnail as well.
    const WebVideo clip = ReadWebVideo(cases[0].json);
    EXPECT_EQ(clip.title, "Clip");
    EXPECT_DOUBLE_EQ(clip.duration, 65.5);
    EXPECT_EQ(clip.thumbnail, "http://i/t.jpg");
    // Three ways to be no answer: text that isn't JSON, JSON that isn't an object, and an object
    // without an address.
    for (const QByteArray& bad : {QByteArray("not json"), QByteArray("[]"), QByteArray(R"({"title":"no address"})")})
        EXPECT_THROW(ReadWebVideo(bad), AppError) << bad.constData();
}

TEST(YtDlpAnswer, TheLastErrorLineIsKept) {
    // The answer has to come from the line marked "ERROR:", not from the warning or the
    // traceback's "ValueError: boom", and the mark itself is cut off. Without such a line the
    // result is empty.
    const QByteArray stderrText =
        "WARNING: [generic] Falling back on generic information extractor\n"
        "Traceback (most recent call last):\n  File \"x.py\", line 1\nValueError: boom\n"
        "ERROR: [generic] Unsupported URL: http://127.0.0.1:5000/page\n";
    EXPECT_EQ(YtDlpErrorLine(stderrText), "[generic] Unsupported URL: http://127.0.0.1:5000/page");
    EXPECT_EQ(YtDlpErrorLine("WARNING: only a warning\n"), "");
}

TEST(YtDlpAnswer, QualitySettingAndArguments) {
    // Height 0 stands for no limit and "best" is read in either case. An empty, unknown or
    // non-numeric setting falls back to 1080, and so does 999, a number that isn't one of the
    // choices.
    const std::pair<const char*, int> heights[] = {
        {"1080", 1080}, {"720", 720}, {"480", 480}, {"best", 0}, {"BEST", 0}, {"", 1080}, {"999", 1080}, {"x", 1080}};
    for (const auto& [setting, height] : heights) EXPECT_EQ(QualityHeight(setting), height) << setting;
    // The choices after each slash are fallbacks: for 720, picture plus sound up to that height,
    // then a joint file up to it, then the same two without the limit. A page that offers nothing
    // but taller formats still plays.
    EXPECT_EQ(YtDlpFormat(720), "bv*[height<=720]+ba/b[height<=720]/bv*+ba/b");
    EXPECT_EQ(YtDlpFormat(0), "bv*+ba/b");
    const QStringList args = YtDlpVideoArguments("-x http://a", 480);
    EXPECT_EQ(args.mid(0, 3), (QStringList{"--no-config", "--no-playlist", "-J"}));
    // After "--": an address that looks like an option is still an address.
    EXPECT_EQ(args.mid(args.size() - 2), (QStringList{"--", "-x http://a"}));
}

TEST(YtDlpAnswer, PlaylistEntries) {
    // Of three entries two remain: the one without an address is skipped. Blanks and line breaks
    // around a title are trimmed, and an entry without a title shows its address instead.
    const WebPlaylist playlist = ReadWebPlaylist(R"({"_type":"playlist","title":"Feed","entries":[
        {"url":"http://s/1","title":"  One  \n"},{"title":"no address"},{"url":"http://s/2"}]})");
    EXPECT_EQ(playlist.title, "Feed");
    const auto& entries = playlist.entries;
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].title, "One");
    EXPECT_EQ(entries[0].address, "http://s/1");
    EXPECT_EQ(entries[1].title, "http://s/2");
    const auto single = ReadWebPlaylist(R"({"title":"Solo","url":"http://cdn/f.mp4","webpage_url":"http://s/solo"})").entries;
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(single[0].address, "http://s/solo");
}

TEST(YtDlpProcess, ArgumentsArriveWholeAndFailuresGiveTheLastErrorLine) {
    SearchPath path(R"(for a in "$@"; do printf '%s\n' "$a"; done > "$(dirname "$0")/args"
case "$*" in
  *fail*) echo "WARNING: retrying" >&2; echo "ERROR: [generic] Unsupported URL: x" >&2; exit 1;;
  *) echo '{"url":"http://v/1.mp4"}';;
esac
)");
    // A blank, a semicolon, a command substitution and both kinds of quote: a shell between the
    // player and yt-dlp would split this address or run the touch, which would leave a file named
    // pwned in the working directory.
    const QString address = "http://h/a b;$(touch pwned)'\"";
    QCoro::Task<QByteArray> ok = RunYtDlp(YtDlpVideoArguments(address, 720), std::make_shared<RequestCancel>(), 5000);
    EXPECT_EQ(Await(ok).trimmed(), R"({"url":"http://v/1.mp4"})");
    // The log has one line per argument, so an argument that was split, joined or lost would make
    // the two texts differ.
    EXPECT_EQ(ReadAll(path.File("args")), YtDlpVideoArguments(address, 720).join('\n').toUtf8() + "\n");
    EXPECT_FALSE(QFile::exists("pwned"));

    QCoro::Task<QByteArray> failed = RunYtDlp({"fail"}, std::make_shared<RequestCancel>(), 5000);
    try {
        Await(failed);
        ADD_FAILURE() << "no failure";
    } catch (const YtDlpFailed& e) {
        EXPECT_EQ(e.Message(), "[generic] Unsupported URL: x");
        // The cause tells a program that ended with an error from one that ran out of time.
        EXPECT_EQ(e.Why(), YtDlpFailed::Cause::Failed);
        EXPECT_EQ(e.ErrorLine(), e.Message());
    }
}

TEST(YtDlpProcess, ATimeOutOrANewerRequestKillsIt) {
    // The shell writes its own pid, and exec then turns that same process into sleep. The pid in
    // the file is thus the one to be killed, with no child left behind it.
    SearchPath path("echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 30\n");
    const auto running = [&] {
        const int pid = ReadAll(path.File("pid")).trimmed().toInt();
        // Signal 0 sends nothing and just asks whether the process exists. The test for a positive
        // pid has to come first: kill(0, 0) addresses the test's own process group and would
        // succeed.
        return pid > 0 && ::kill(pid, 0) == 0;
    };
    QElapsedTimer clock;
    clock.start();
    // The script sleeps for 30 seconds, so an end within 5000 ms can only come from the limit of
    // 300.
    QCoro::Task<QByteArray> slow = RunYtDlp({"x"}, std::make_shared<RequestCancel>(), 300);
    EXPECT_THROW(Await(slow), YtDlpFailed);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(running());

    RequestSlot slot;
    QCoro::Task<QByteArray> older = RunYtDlp({"x"}, slot.Renew(), 30000);
    // Waits until the script has written its pid. Without this the older run could be called off
    // before it had a process, and its end would prove nothing.
    ProcessEventsUntil([&] { return running(); }, 5000);
    ASSERT_TRUE(running());
    // Renewing the slot calls off the token it gave out before, which is the older run's. The new
    // token isn't needed here.
    slot.Renew();
    EXPECT_THROW(Await(older), RequestCanceled);
    EXPECT_FALSE(running());
}

// How an awaited run ended, and whether its process was still there then.
struct RunEnd {
    bool ended = false;
    // Starts as true, so that a run whose end was never seen can't pass for one that left no
    // process.
    bool processLeft = true;
    // Stays null when the run ends without an exception, which the test below counts as a failure.
    std::exception_ptr error;
};

// The run stays the caller's and is reached through a pointer, so it and the RunEnd must outlive
// this coroutine. The callable is taken by value, which puts a copy into the coroutine's frame.
QCoro::Task<> Watch(QCoro::Task<QByteArray>* run, std::function<bool()> running, RunEnd* end) {
    try {
        co_await *run;
    } catch (...) {
        end->error = std::current_exception();
    }
    // Asked as soon as the wait is over, before the event loop can turn again: a process that
    // ended a moment later would show up here. The ended flag is set last, so whoever polls it
    // finds the other fields filled in.
    end->processLeft = running();
    end->ended = true;
}

// However a run is called off (its token, its time-out, its owner's request slot
// going), the wait ends only once its process has ended: whoever awaited it is
// never resumed while the process still runs.
TEST(YtDlpProcess, ARunCalledOffEndsOnlyOnceItsProcessHasEnded) {
    SearchPath path("echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 30\n");
    const auto running = [&] {
        const int pid = ReadAll(path.File("pid")).trimmed().toInt();
        return pid > 0 && ::kill(pid, 0) == 0;
    };
    // The three ways a run can be called off; each is the stop of one case.
    enum class Stop { Token, TimeOut, OwnerGone };
    const struct {
        const char* what;
        Stop stop;
        bool timedOut;  // YtDlpFailed for the time-out, else RequestCanceled
    } cases[] = {
        {"the token is called off", Stop::Token, false},
        {"the time runs out", Stop::TimeOut, true},
        {"the owner's request slot goes", Stop::OwnerGone, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's pid file has to go, so that running() turns true through this case's
        // own process and not through an old number.
        QFile::remove(path.File("pid"));
        auto owner = std::make_unique<RequestSlot>();
        // The test shares the token with the slot, so it stays usable even after the slot is gone.
        const CancelToken token = owner->Renew();
        // The short limit is given to the time-out case alone. The others get 30000, far beyond
        // the waits of 5000 below, so their end can't come from the limit.
        QCoro::Task<QByteArray> run = RunYtDlp({"x"}, token, c.stop == Stop::TimeOut ? 500 : 30000);
        RunEnd end;
        // A QCoro task starts at once and runs up to its first wait, so the run is already being
        // awaited when it is called off below.
        QCoro::Task<> watch = Watch(&run, running, &end);
        // The process must be seen alive first, or its absence at the end would say nothing.
        ASSERT_TRUE(ProcessEventsUntil(running, 5000));
        if (c.stop == Stop::Token) token->Cancel();
        // Destroying the slot is the whole signal here: nothing calls Cancel on the token.
        if (c.stop == Stop::OwnerGone) owner.reset();
        ASSERT_TRUE(ProcessEventsUntil([&] { return end.ended; }, 5000));
        EXPECT_FALSE(end.processLeft);
        ASSERT_TRUE(end.error);
        // Thrown again to sort it by type: a time-out has to arrive as YtDlpFailed and the other
        // two as RequestCanceled. An exception of another type leaves the test and fails it.
        try {
            std::rethrow_exception(end.error);
        } catch (const YtDlpFailed& e) {
            EXPECT_TRUE(c.timedOut) << qPrintable(e.Message());
            EXPECT_EQ(e.Why(), YtDlpFailed::Cause::TimedOut);
        } catch (const RequestCanceled&) {
            EXPECT_FALSE(c.timedOut);
        }
    }
}

// Runs the resolver against a local server, with the yt-dlp side played by whatever script a test
// puts on its search path.
class WebPageTest : public ::testing::Test {
protected:
    WebPageTest() : resolver(client, settings) { client.SetTimeout(3000); }
    PlayableVideo Resolve(const QString& address) {
        // A fresh token for each call, so one resolve never calls off another.
        QCoro::Task<PlayableVideo> task = resolver.ResolvePlayable(address, std::make_shared<RequestCancel>());
        return Await(task);
    }
    QString FailureOf(const QString& address) {
        try {
            Resolve(address);
        } catch (const AppError& e) {
            return e.Message();
        }
        // A resolve that succeeds gives this text, so the comparison in the test fails and shows
        // why.
        return "no failure";
    }
    FixtureServer server;
    HttpClient client;
    ServiceSettings settings;
    // Declared after the client and the settings it is built from: members are made in this order
    // and destroyed in the reverse one, so both exist for as long as the resolver does.
    VideoResolver resolver;
};

TEST_F(WebPageTest, APageNoRecipeKnowsPlaysWhatYtDlpChose) {
    SearchPath path(R"(echo '{"title":"T & T","duration":4,"thumbnail":"http://i/t.jpg","requested_formats":[
      {"url":"http://v/v.mp4?x=1&y=%2F","vcodec":"vp9","acodec":"none","http_headers":{"Referer":"http://r/"}},
      {"url":"http://v/a.webm","vcodec":"none","acodec":"opus"}]}')");
    // The page has a video tag of its own, yet the address expected below is the one from the
    // script's answer.
    server.Route("/page", Response{.body = "<html><video src=x></video></html>"});
    const PlayableVideo video = Resolve(server.Url("/page"));
    EXPECT_EQ(video.web.address, "http://v/v.mp4?x=1&y=%2F");
    // The engine gets it whole, with its extras.
    EXPECT_EQ(video.source.address, "http://v/v.mp4?x=1&y=%2F");
    EXPECT_EQ(video.source.extras, video.web.extras);
    EXPECT_EQ(video.web.extras.audioFiles, QStringList{"http://v/a.webm"});
    EXPECT_EQ(video.web.extras.httpHeaders, QStringList{"Referer: http://r/"});
    EXPECT_EQ(video.web.title, "T & T");
}

TEST_F(WebPageTest, ADirectVideoPlaysAtOnceWithoutWaitingForYtDlp) {
    // This yt-dlp would take 30 seconds, so a resolve that waited for it would miss the bound of
    // 3000 below.
    SearchPath path("echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 30\n");
    server.Route("/clip.mp4", Response{.contentType = "video/mp4", .body = QByteArray(4096, 'v')});
    QElapsedTimer clock;
    clock.start();
    const PlayableVideo video = Resolve(server.Url("/clip.mp4"));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(video.source.address, server.Url("/clip.mp4"));
    // The web part is filled from yt-dlp's answer, and here there was none: the address itself was
    // the video.
    EXPECT_TRUE(video.web.address.isEmpty());
    // The yt-dlp started for it is gone.
    const int pid = ReadAll(path.File("pid")).trimmed().toInt();
    // (It may have been called off before it even began.)
    EXPECT_TRUE(ProcessEventsUntil([&] { return pid == 0 || ::kill(pid, 0) != 0; }, 3000));
}

TEST_F(WebPageTest, EachFailureIsOneSentence) {
    server.Route("/page", Response{.body = "<html>no video</html>"});
    server.Route("/youtube/watch?v=1", Response{.body = "<html>markers gone</html>"});
    {
        // Complains about an unsupported address and exits with 1. The player's sentence names
        // just the host, without the port or yt-dlp's wording.
        SearchPath path("echo 'WARNING: x' >&2\necho 'ERROR: [generic] Unsupported URL: '\"$7\" >&2\nexit 1\n");
        EXPECT_EQ(FailureOf(server.Url("/page")),
                  "The page 127.0.0.1 holds no video yt-dlp can read.");
        // A recipe that finds nothing in its page hands the page to yt-dlp.
        EXPECT_EQ(FailureOf(server.Url("/youtube/watch?v=1")),
                  "The page 127.0.0.1 holds no video yt-dlp can read.");
    }
    {
        // Now no yt-dlp can be found. The unknown page gets the advice to install it, while the
        // page that has a recipe reports the recipe's own failure.
        const SearchPath none(false);
        EXPECT_EQ(FailureOf(server.Url("/page")),
                  "yt-dlp is not installed: only the built-in sites and direct video addresses play. Install the "
                  "yt-dlp package to play other pages.");
        EXPECT_EQ(FailureOf(server.Url("/youtube/watch?v=1")), "The Youtube page holds no video address the player knows.");
    }
    {
        const SearchPath present(true);
        // Changed after the resolver was built, and still expected to count for the next resolve.
        // A yt-dlp is present, so the sentence has to name the setting and not a missing program.
        settings.ytdl = false;
        EXPECT_EQ(FailureOf(server.Url("/page")),
                  "yt-dlp is turned off (ytdl=0 in services.ini): only the built-in sites and direct video addresses "
                  "play.");
    }
    // An address without a scheme is taken for a local file, so its failure speaks of a file and
    // not of a page.
    EXPECT_EQ(FailureOf("/no/such/clip.mp4"), "The file /no/such/clip.mp4 does not exist.");
}

TEST_F(WebPageTest, AnswersAreKeptForAWhileAndForgottenOnFailure) {
    // Every start of the script adds a line to the log, so the number of line breaks is the number
    // of times yt-dlp ran.
    SearchPath path("echo x >> \"$(dirname \"$0\")/runs\"\necho '{\"url\":\"http://v/1.mp4\"}'\n");
    server.Route("/page", Response{.body = "<html></html>"});
    const auto runs = [&] { return ReadAll(path.File("runs")).count('\n'); };
    QCoro::Task<> ahead = resolver.Prefetch(server.Url("/page"), std::make_shared<RequestCancel>());
    Await(ahead);
    EXPECT_TRUE(resolver.Holds(server.Url("/page")));
    // Answered from what the prefetch left behind, so the count stays at 1.
    EXPECT_EQ(Resolve(server.Url("/page")).web.address, "http://v/1.mp4");
    EXPECT_EQ(runs(), 1);
    // Dropping the kept answer makes the next resolve ask again: the count goes from 1 to 2.
    resolver.Forget(server.Url("/page"));
    Resolve(server.Url("/page"));
    EXPECT_EQ(runs(), 2);
    // With a lifetime of 0 an answer is not used again. The one kept so far is forgotten first,
    // then both resolves run yt-dlp, which takes the count from 2 to 4.
    resolver.cacheSeconds = 0;
    resolver.Forget(server.Url("/page"));
    Resolve(server.Url("/page"));
    Resolve(server.Url("/page"));
    EXPECT_EQ(runs(), 4);
}

// The real yt-dlp on a page with a <video> tag.
TEST_F(WebPageTest, TheRealYtDlpReadsAVideoTag) {
    // Depends on the machine: without the program the test is skipped, not failed.
    if (QStandardPaths::findExecutable("yt-dlp").isEmpty())
        GTEST_SKIP() << "yt-dlp is not installed (Debian package yt-dlp): the real yt-dlp test cannot run.";
    server.Route("/clip.mp4", Response{.contentType = "video/mp4", .body = QByteArray(2048, '\0')});
    server.Route("/watch", Response{.body = "<html><head><title>Loopback clip</title></head><body>"
                                            "<video src=\"/clip.mp4\" controls></video></body></html>"});
    // The real program has to start up and load the page and the clip's address itself, so it gets
    // a minute.
    resolver.ytDlpTimeoutMs = 60000;
    const PlayableVideo video = Resolve(server.Url("/watch"));
    EXPECT_EQ(video.web.address, server.Url("/clip.mp4"));
    // Just checked for being there, since its wording is up to yt-dlp.
    EXPECT_FALSE(video.web.title.isEmpty());
}

}  // namespace

namespace {

TEST_F(WebPageTest, APlayOfAnAddressBeingResolvedAheadWaitsForThatAnswer) {
    // The pause of half a second keeps the prefetch open while both plays below arrive.
    SearchPath path("echo x >> \"$(dirname \"$0\")/runs\"\nsleep 0.5\necho '{\"url\":\"http://v/1.mp4\"}'\n");
    server.Route("/page", Response{.body = "<html></html>"});
    QCoro::Task<> ahead = resolver.Prefetch(server.Url("/page"), std::make_shared<RequestCancel>());
    // The play comes before the answer; a play called off meanwhile just ends.
    RequestSlot play;
    QCoro::Task<PlayableVideo> dropped = resolver.ResolvePlayable(server.Url("/page"), play.Renew());
    // Renewing the slot calls off the first play's token, so just this second play is still
    // wanted.
    QCoro::Task<PlayableVideo> now = resolver.ResolvePlayable(server.Url("/page"), play.Renew());
    // The first play ends as canceled without taking the shared run down with it: the second one
    // still gets the answer.
    EXPECT_THROW(Await(dropped), RequestCanceled);
    EXPECT_EQ(Await(now).web.address, "http://v/1.mp4");
    Await(ahead);
    // A single line in the log: the prefetch and the two plays together started yt-dlp once.
    EXPECT_EQ(ReadAll(path.File("runs")), "x\n");
}

}  // namespace
