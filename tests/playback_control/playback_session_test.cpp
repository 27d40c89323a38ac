/*
 * Checks PlaybackSession over a real Player that runs the player movie, with only the video engine
 * faked. Rig writes the movie to a temporary directory, logs what is loaded and set in it, and
 * collects the failure sentences. A test hands over a queue, waits through Settle until it is
 * loaded, then speaks for the engine with Report and for the movie with End. The outcome is read
 * from the movie's log, the engine's calls, the shared PlaybackState and `failures`. Loading
 * passes through the event loop, so most checks need a wait before them.
 */
#include "support/await_task.h"
#include "net/http_client.h"
#include "playback/playback_session.h"
#include "playback/playback_state.h"
#include "playback/player_movie.h"
#include "playback_control/spy_movie.h"
#include "playback/fake_video.h"
#include "player/movie/write_player_movie.h"
#include "player/player.h"
#include "sources/fixture_server.h"
#include "sources/video_resolver.h"
#include "support/search_path.h"
#include "support/temp_home.h"

#include <QElapsedTimer>
#include <algorithm>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

using State = PlaybackSession::State;

// One PlaybackSession over a real player control: the player movie runs (its
// variables logged), the engine is a scripted fake.
struct Rig {
    // The order of the members counts: `dir` is taken from `home`, and the session comes after the
    // resolver, player and state it is given, so it is built after them and destroyed before them.
    TempHome home;
    QString dir = home.Dir();
    Player player;
    PlaybackState state;
    HttpClient client;
    ServiceSettings services;
    VideoResolver resolver{client, services};
    FakeVideo* video = nullptr;
    // The spy is attached before the session exists, so nothing the session does to the movie
    // escapes the log.
    std::shared_ptr<QStringList> log = SpyOn(player);
    PlaybackSession playSession{resolver, services, player, state, dir};
    QStringList failures;

    Rig() {
        // The movie must be in the session's directory before the first play, as it is loaded from
        // there.
        WritePlayerMovie(dir);
        player.SetVideoFactory([this] {
            auto engine = std::make_unique<FakeVideo>();
            video = engine.get();
            return engine;
        });
        // The lambda holds this Rig's address, so a Rig has to stay where it was made.
        QObject::connect(&playSession, &PlaybackSession::failed, [this](const QString& s) { failures << s; });
    }
    QString File(const QString& name) {
        home.Write(name, "FLV");
        return home.File(name);
    }
    static PlayQueue Queue(const QStringList& addresses, int current = 0) {
        PlayQueue queue;
        // The title ends in the last five characters of the address: "clip.flv" gives "Item
        // p.flv", the name the failure sentences below expect.
        for (const QString& address : addresses) queue.entries.append({address, "Item " + address.right(5)});
        queue.current = current;
        queue.information = "Cat // Sub";
        return queue;
    }
    // The movie says its video ended, as at the end of every file (delivered
    // from the event loop, as the player control does).
    void End() {
        // Sends the bare end without a "playing" before it, so a test that wants a real end has to
        // report that itself.
        emit player.FSCommand("end", "true");
    }
    bool Settle(const std::function<bool()>& until, int ms = 3000) { return ProcessEventsUntil(until, ms); }
    // A start variable of the movie loaded last.
    QString Started(const QString& name) const {
        // The search begins after the last "load", so values of earlier movies do not count. With
        // no load in the log, lastIndexOf gives -1, i starts at 0 and the loop does not run, which
        // leaves the empty result.
        for (qsizetype i = log->lastIndexOf("load") + 1; i > 0 && i < log->size(); ++i)
            if (log->at(i).startsWith("start " + name + "=")) return log->at(i).section('=', 1);
        return {};
    }
};

TEST(PlaybackSession, AQueueEntryLoadsTheMovieWithItsTypedSourceAndTheIntroOnlyForTheUser) {
    const struct {
        bool userStarted, logo, info;
        const char *cmdLogo, *cmdInfo;
    } cases[] = {
        {true, true, true, "yes", "yes"}, {true, false, true, "no", "yes"}, {true, true, false, "yes", "no"},
        {false, true, true, "no", "no"},
    };
    for (const auto& c : cases) {
        Rig rig;
        // The settings have to be in the state before the play, which decides on the intro and the
        // info panel from them.
        rig.state.SetShowLogo(c.logo);
        rig.state.SetInfoDisplay(c.info);
        // An address the start-up text once had to escape arrives whole.
        const QString file = rig.File("a&b=c 100%.flv");
        rig.playSession.PlayQueue(Rig::Queue({file}), c.userStarted);
        ASSERT_TRUE(rig.Settle([&] { return rig.playSession.Loaded(); }));
        EXPECT_EQ(rig.video->opened.address, file);
        // With the intro the movie starts at the request, before the address is known.
        const bool intro = c.userStarted && c.logo;
        // Without the intro the address is among the start variables. With it the movie is already
        // running when the address becomes known, so the start value is empty and "url=" is
        // written later as an ordinary variable.
        EXPECT_EQ(rig.Started("url"), intro ? QString() : file);
        EXPECT_EQ(rig.log->contains("url=" + file), intro);
        EXPECT_EQ(rig.Started("informatie"), "Cat // Sub");
        EXPECT_TRUE(rig.log->contains(QString("cmdLogo=") + c.cmdLogo)) << rig.log->join(' ').toStdString();
        EXPECT_TRUE(rig.log->contains(QString("cmdInfo=") + c.cmdInfo));
        EXPECT_TRUE(rig.playSession.ShowsPlayerMovie());
        EXPECT_EQ(rig.state.TrackUrl(), file);
    }
}

// The intro runs while the page is read; a video ready before it ends waits
// at its start and plays when it ends, so nothing of it is hidden.
TEST(PlaybackSession, TheIntroRunsWhileThePageIsReadAndTheVideoStartsAfterIt) {
    FixtureServer site;
    site.Route("/held.flv", FixtureServer::Response{.contentType = "video/x-flv", .body = "FLV", .held = true});
    Rig rig;
    rig.playSession.PlayQueue(Rig::Queue({site.Url("/held.flv")}), true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return site.HeldCount() == 1; }));
    // The movie runs and shows the intro; the engine has nothing yet.
    ASSERT_NE(rig.player.RunningMovie(), nullptr);
    EXPECT_EQ(rig.log->count("load"), 1);
    EXPECT_FALSE(rig.playSession.Loaded());
    EXPECT_EQ(rig.player.GetVariable("logoPlaying"), "true");
    // The engine exists already, since the movie is running. Clearing its log here leaves what the
    // arrival of the address causes.
    rig.video->calls.clear();
    site.Release();
    ASSERT_TRUE(rig.Settle([&] { return rig.playSession.Loaded(); }));
    EXPECT_EQ(rig.log->count("load"), 1);  // the same movie: the intro goes on
    // The file is opened and paused at once, so it waits at its start behind the intro.
    EXPECT_EQ(rig.video->calls, (QStringList{"load " + site.Url("/held.flv"), "pause"}));
    EXPECT_EQ(rig.player.GetVariable("logoPlaying"), "true");
    // The movie's clock runs the intro to its end; then the video plays.
    ASSERT_TRUE(rig.Settle([&] { return rig.video->calls.contains("play"); }, 5000));
    EXPECT_EQ(rig.player.GetVariable("logoPlaying"), "false");
    EXPECT_EQ(rig.video->calls.last(), "play");
    EXPECT_FALSE(rig.video->calls.join(' ').contains("seek"));  // it starts at 0
}

TEST(PlaybackSession, TheEngineSaysWhatPlaysAndTheQueueMovesOnAtEachEndUntilItsLast) {
    Rig rig;
    const QStringList files{rig.File("one.flv"), rig.File("two.flv")};
    // Collects the queue index from each signal; one play and one move must give 0 and 1, with no
    // entry announced twice.
    QList<int> entries;
    QObject::connect(&rig.playSession, &PlaybackSession::entryChanged, [&](int entry) { entries << entry; });
    rig.playSession.PlayQueue(Rig::Queue(files), true);
    ASSERT_TRUE(rig.Settle([&] { return rig.playSession.Loaded(); }));
    // Loaded but not yet playing: still on its way, which the desktop shows as playing.
    EXPECT_EQ(rig.playSession.CurrentState(), State::Resolving);
    EXPECT_EQ(rig.state.PlayStatus(), PlaybackState::Status::Playing);
    // The state becomes Playing when the engine says so, not when the file has been loaded.
    rig.video->Report("playing");
    EXPECT_EQ(rig.playSession.CurrentState(), State::Playing);
    EXPECT_TRUE(rig.playSession.CanGoNext());
    rig.End();
    ASSERT_TRUE(rig.Settle([&] { return rig.state.TrackUrl() == files[1]; }));
    EXPECT_EQ(entries, (QList<int>{0, 1}));
    // Moving on shows neither the intro nor the info panel.
    EXPECT_EQ(rig.log->last(), "cmdInfo=no");
    rig.video->Report("playing");
    EXPECT_FALSE(rig.playSession.CanGoNext());
    // An engine may report that it stopped before the movie tells of the end. The session must
    // still finish as Ended, not as Stopped.
    rig.video->Report("stopped");
    rig.End();
    ASSERT_TRUE(rig.Settle([&] { return rig.playSession.CurrentState() == State::Ended; }));
    EXPECT_EQ(rig.state.TrackUrl(), files[1]);
    EXPECT_EQ(rig.state.PlayStatus(), PlaybackState::Status::Stopped);
    // After the end one Play plays it again.
    rig.video->calls.clear();
    // One "play" and no "load": the file is still open after its end. The session returns true
    // when it has acted on the key.
    EXPECT_TRUE(rig.playSession.PlayPause());
    EXPECT_EQ(rig.video->calls, QStringList{"play"});
}

TEST(PlaybackSession, AFailedEntryIsNeverAnEndAndTheQueueMovesOnOnlyAfterItsSentence) {
    for (const bool skipToNext : {true, false}) {
        SCOPED_TRACE(skipToNext ? "Skip to next on" : "Skip to next off");
        Rig rig;
        rig.state.SetPlayNextFile(skipToNext);
        const QString next = rig.File("next.flv");
        QElapsedTimer shown;
        shown.start();
        // The first entry is missing and the second exists, so the queue has somewhere to go if it
        // is allowed to.
        rig.playSession.PlayQueue(Rig::Queue({rig.home.File("gone.flv"), next}), true);
        ASSERT_TRUE(rig.Settle([&] { return !rig.failures.isEmpty(); }));
        EXPECT_EQ(rig.failures, QStringList{"The file " + rig.home.File("gone.flv") + " does not exist."});
        EXPECT_EQ(rig.playSession.CurrentState(), State::Failed);
        // The movie's own "end" for what never played is none.
        rig.End();
        ProcessEventsUntil([&] { return rig.state.TrackUrl() == next; },
                           PlaybackSession::kFailureShowMs + (skipToNext ? 5000 : 700));
        if (skipToNext) {
            EXPECT_EQ(rig.state.TrackUrl(), next);
            // The clock was started before the play, so less than the full time, with 100 ms of
            // slack for the timer, would mean that the queue moved too early.
            EXPECT_GE(shown.elapsed(), PlaybackSession::kFailureShowMs - 100);
        } else {
            // With the setting off nothing becomes the track, and the state goes from Failed to
            // Stopped once the sentence has had its time.
            EXPECT_TRUE(rig.state.TrackUrl().isEmpty());
            EXPECT_EQ(rig.playSession.CurrentState(), State::Stopped);
        }
    }
}

TEST(PlaybackSession, TheEnginesFailureAndTheWatchdogAreFailuresNamingTheItemOnce) {
    const struct {
        const char* what;
        std::function<void(Rig&)> fail;
        QString sentence;
    } cases[] = {
        {"the engine cannot open it", [](Rig& rig) { emit rig.video->error("loading failed"); },
         "The video of \u201cItem p.flv\u201d could not be opened (loading failed)."},
        {"nothing played for 10 s",
         [](Rig& rig) {
             // The movie counts its ten seconds in frames, so 260 steps by hand let them pass at
             // once. The short wait after them delivers the command the movie sent.
             for (int frame = 0; frame < 260; ++frame) rig.player.AdvanceFrame();
             ProcessEventsUntil([] { return false; }, 50);
         },
         "The video of \u201cItem p.flv\u201d did not start within 10 seconds."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.playSession.PlayQueue(Rig::Queue({rig.File("clip.flv")}), true);
        ASSERT_TRUE(rig.Settle([&] { return rig.playSession.Loaded(); }));
        c.fail(rig);
        EXPECT_EQ(rig.failures, QStringList{c.sentence});
        // Told once; nothing of the failed item shows or says more.
        EXPECT_FALSE(rig.playSession.Loaded());
        EXPECT_TRUE(rig.player.Movie().isEmpty());
        rig.End();
        EXPECT_EQ(rig.failures.size(), 1);
    }
}

TEST(PlaybackSession, StopAndANewerPlayCallOffAPageStillBeingRead) {
    FixtureServer site;
    site.Route("/held", FixtureServer::Response{.contentType = "video/x-flv", .body = "FLV", .held = true});
    Rig rig;
    rig.playSession.PlayQueue(Rig::Queue({site.Url("/held")}), true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return site.HeldCount() == 1; }));
    EXPECT_TRUE(rig.playSession.Resolving());
    EXPECT_EQ(rig.playSession.CurrentState(), State::Resolving);
    rig.playSession.Stop();
    // Stop takes effect within the call: the checks on this line and the next two run without the
    // event loop.
    EXPECT_FALSE(rig.playSession.Resolving());
    EXPECT_EQ(rig.playSession.CurrentState(), State::Stopped);
    EXPECT_EQ(rig.state.PlayStatus(), PlaybackState::Status::Stopped);
    site.Release();
    // Runs the loop for 300 ms with a condition that is never met, so that the released answer can
    // arrive and be ignored.
    ProcessEventsUntil([] { return false; }, 300);
    EXPECT_FALSE(rig.playSession.Loaded());  // its answer never loads
    EXPECT_TRUE(rig.failures.isEmpty());

    // A newer request takes the place of one still reading its page.
    rig.playSession.PlayQueue(Rig::Queue({site.Url("/held")}), true);
    // The count is 1 again because the first request was released above; this is the second play's
    // own.
    ASSERT_TRUE(ProcessEventsUntil([&] { return site.HeldCount() == 1; }));
    const QString file = rig.File("second.flv");
    rig.playSession.Preview(file);
    site.Release();
    ASSERT_TRUE(rig.Settle([&] { return rig.playSession.Loaded(); }));
    // The preview is loaded by now. The extra wait gives the older page's answer time to replace
    // it, which the next check rules out.
    ProcessEventsUntil([] { return false; }, 300);
    EXPECT_EQ(rig.video->opened.address, file);
    EXPECT_TRUE(rig.Started("informatie").isEmpty());  // a preview has no info panel
    EXPECT_TRUE(rig.log->contains("cmdInfo=no"));
}

TEST(PlaybackSession, ASecondDoubleClickOnAPageBeingReadSharesItsRequest) {
    FixtureServer site;
    site.Route("/held", FixtureServer::Response{.contentType = "video/x-flv", .body = "FLV", .held = true});
    Rig rig;
    int resolvingStates = 0;
    // Counts how often the state turns to Resolving; a shared request must enter it once, not once
    // for each click.
    QObject::connect(&rig.playSession, &PlaybackSession::stateChanged, [&](State state) {
        if (state == State::Resolving) ++resolvingStates;
    });
    // The player's own reads of the page (yt-dlp, when warm already, reads it
    // beside them once per resolve).
    const auto pageReads = [&] {
        return std::count_if(site.Requests().begin(), site.Requests().end(), [](const FixtureServer::Request& r) {
            // Reads are told apart by their user agent, so only those the player's own client made
            // are counted.
            return r.headers.value("user-agent") == HttpClient::kUserAgent;
        });
    };
    rig.playSession.PlayQueue(Rig::Queue({site.Url("/held")}), false);
    // At least one, not exactly one, as yt-dlp may have asked for the same page and be held beside
    // the player.
    ASSERT_TRUE(ProcessEventsUntil([&] { return site.HeldCount() >= 1; }));
    rig.playSession.PlayQueue(Rig::Queue({site.Url("/held")}), true);
    // Gives a second request, if the second click made one, time to reach the server before the
    // count.
    ProcessEventsUntil([] { return false; }, 200);
    EXPECT_EQ(pageReads(), 1);
    EXPECT_TRUE(rig.playSession.Resolving());
    site.Release();
    ASSERT_TRUE(rig.Settle([&] { return rig.playSession.Loaded(); }));
    EXPECT_EQ(pageReads(), 1);
    EXPECT_EQ(resolvingStates, 1);
    EXPECT_EQ(rig.video->opened.address, site.Url("/held"));
    // The second click was the user's: the intro shows as for any play the user starts.
    EXPECT_TRUE(rig.log->contains("cmdLogo=yes")) << rig.log->join(' ').toStdString();
}

TEST(PlaybackSession, AnOuouMovieGoesStraightToTheEngineAndTakesNoMovieCommands) {
    Rig rig;
    const QString address = "http://www." + rig.services.ououMatch + "/movie.swf";
    rig.playSession.PlayAddress(address, "Movie", "Outside", true);
    // No waiting here: such an address needs no page to be read, so the engine has it when the
    // call returns.
    EXPECT_TRUE(rig.playSession.Loaded());
    EXPECT_FALSE(rig.playSession.ShowsPlayerMovie());
    EXPECT_EQ(rig.video->opened.address, address);
    // The player movie was never loaded, and the empty log stays empty through PlayPause and Stop,
    // which act on the engine in this mode.
    EXPECT_TRUE(rig.log->isEmpty());
    rig.playSession.PlayPause();
    rig.playSession.Stop();
    EXPECT_TRUE(rig.log->isEmpty());
}

TEST(PlaybackSession, PreviousGoesBackEarlyAndRestartsLaterAndSeeksAreHeldAtTheStart) {
    // Entry 2 at 1.5 seconds goes back to entry 1; at 3.5 seconds it starts again; entry 0 has
    // none before it, so it starts again even at 1 second.
    const struct {
        int current;
        double position;
        int entryAfter;  // -1: it started again
    } cases[] = {{2, 1.5, 1}, {2, 3.5, -1}, {0, 1.0, -1}};
    for (const auto& c : cases) {
        Rig rig;
        const QStringList files{rig.File("a.flv"), rig.File("b.flv"), rig.File("c.flv")};
        rig.playSession.PlayQueue(Rig::Queue(files, c.current), true);
        ASSERT_TRUE(rig.Settle([&] { return rig.playSession.Loaded(); }));
        rig.video->playhead = c.position;
        rig.video->calls.clear();
        rig.playSession.Previous();
        if (c.entryAfter >= 0) {
            // The track changes within the call, before the previous file is loaded, so there is
            // no wait.
            EXPECT_EQ(rig.state.TrackUrl(), files[c.entryAfter]);
        } else {
            EXPECT_EQ(rig.video->calls, QStringList{"seek 0"});
        }
    }
    Rig rig;
    rig.playSession.SeekBy(5);  // nothing loaded: nothing to seek
    rig.playSession.PlayQueue(Rig::Queue({rig.File("a.flv")}), true);
    ASSERT_TRUE(rig.Settle([&] { return rig.playSession.Loaded(); }));
    rig.video->calls.clear();
    rig.video->playhead = 42;
    // From 42, five seconds on is 47, and sixty back would be -18 and is held at 0.
    for (double by : {5.0, -60.0}) rig.playSession.SeekBy(by);
    EXPECT_EQ(rig.video->calls, (QStringList{"seek 47", "seek 0"}));
}

TEST(PlaybackSession, ARefusedPageSaysWhyInOneSentence) {
    QTcpServer closed;
    // Taking a free port and closing it again gives an address that refuses connections at once.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    // Stands before the session is built and lasts to the end of the test, so the whole play runs
    // under it.
    const SearchPath noYtDlp(false);
    Rig rig;
    rig.playSession.PlayQueue(Rig::Queue({QString("http://127.0.0.1:%1/page").arg(port)}), true);
    ASSERT_TRUE(rig.Settle([&] { return !rig.failures.isEmpty(); }));
    EXPECT_EQ(rig.failures,
              QStringList{QString("127.0.0.1:%1 refused the connection.").arg(port)});
    EXPECT_FALSE(rig.playSession.Loaded());
}

}  // namespace
