/*
 * Checks PlaybackControl by itself, with the window replaced by a host that notes down requests as
 * short lines of text, so a test can compare what was asked and in which order. Rig joins the
 * host, a real resolver and the control. A test sets the host's fields first, since the control
 * reads them while it works, then calls the control and looks at `calls`, `loadedVars` and the
 * control's own fields. Play runs a request to its end; a test that has to act halfway keeps the
 * task and awaits it later.
 */
#include "support/await_task.h"
#include "playback/playback_control.h"
#include "platform/app_error.h"
#include "player/flash_vars.h"
#include "net/http_client.h"
#include "sources/fixture_server.h"
#include "sources/video_resolver.h"
#include "support/search_path.h"
#include "support/temp_home.h"

#include <QElapsedTimer>
#include <functional>

#include <QCoro/QCoroTask>
#include <QTcpServer>
#include <cmath>
#include <ostream>
#include <gtest/gtest.h>

namespace {

// Playback control's window, as a record of what it was asked to do.
struct FakeHost : PlaybackHost {
    QString playerMode;  // what the continuation sets
    bool loaded = false;
    // A new host counts as started by the user, so a test of the list moving on by itself has to
    // set this to false.
    bool userStarted = true;
    bool logo = true, info = true, next = true;
    // Item 0 of 10 is playing unless a test says otherwise, which is why moving on shows up as
    // "play item 1".
    int playingItem = 0, itemCount = 10;
    double position = 0;
    QStringList calls;
    QMap<QString, QString> movie;  // variables written, and status fields read
    StartupVariables loadedVars;
    QString information = "Cat // Sub", title = "Title";

    void SetPlayerMode(const QString& mode) override { playerMode = mode; }
    void SetPlayerLoaded(bool l) override { loaded = l; }
    void SetUserStartedPlay(bool s) override { userStarted = s; }
    bool UserStartedPlay() const override { return userStarted; }
    void ClearPlayer() override { calls << "clear"; }
    void DropMovie() override { calls << "drop"; }
    QString InformationLine() const override { return information; }
    QString SelectedTitle() const override { return title; }
    // The log gets a fixed line and the variables are kept aside, so that the order of calls and
    // the start values can be checked separately.
    void LoadPlayer(const StartupVariables& vars) override {
        calls << "load player.swf";
        loadedVars = vars;
    }
    void LoadMovie(const QString& address) override { calls << "load " + address; }
    // Writes go into the same map that MovieVariable reads, so a test can look up a variable's
    // last value without searching the log.
    void SetMovieVariable(const QString& name, const QString& value) override {
        calls << name + "=" + value;
        movie[name] = value;
    }
    // A name nobody has written reads as an empty string, the default of QMap::value.
    QString MovieVariable(const QString& name) const override { return movie.value(name); }
    // These two numbers come back in the log as cmdWidth=579 and cmdHeight=322.
    QSize PanelSize() const override { return {579, 322}; }
    bool ShowLogo() const override { return logo; }
    bool InfoDisplay() const override { return info; }
    bool PlayNextFile() const override { return next; }
    int PlayingItem() const override { return playingItem; }
    int PlayingItemCount() const override { return itemCount; }
    // Notes the request and moves the index, but starts no play, so a test sees the one step the
    // control asked for and nothing after it.
    void PlayListItem(int item) override {
        calls << QString("play item %1").arg(item);
        playingItem = item;
    }
    double Position() const override { return position; }
    void SeekTo(double seconds) override { calls << QString("seek %1").arg(seconds); }
    void SetVolumeLevel(int percent) override { calls << QString("volume %1").arg(percent); }
    void ShowPlayerMenu(QPoint p) override { calls << QString("menu %1,%2").arg(p.x()).arg(p.y()); }
    void EnterFullscreen() override { calls << "enter fullscreen"; }
    void LeaveFullscreen() override { calls << "leave fullscreen"; }
    void ReportFailure(const QString& message) override { calls << "failure: " + message; }
    void LoadPreview(const QString& address) override { calls << "preview " + address; }
};

struct Rig {
    // The members are built in this order because each later one is handed the earlier ones: the
    // resolver takes the client and the settings, the control takes the host and the resolver.
    FakeHost host;
    HttpClient client;
    ServiceSettings services;
    VideoResolver resolver{client, services, &host};
    PlaybackControl control{host, resolver, services};

    // A play request run to its end.
    void Play(const QString& address) { Await(control.PlayItem(address)); }
};

TEST(PlaybackControl, PlayItemShowsIntroAndInfoOnlyForTheUsersOwnStart) {
    // "yes" needs both the user's own start and the setting: with the user's start and the logo
    // off, cmdLogo is "no" and cmdInfo "yes"; without the user's start both are "no", whatever the
    // settings say.
    const struct {
        bool userStarted, logo, info;
        const char *cmdLogo, *cmdInfo;
    } cases[] = {
        {true, true, true, "yes", "yes"},  {true, false, true, "no", "yes"}, {true, true, false, "yes", "no"},
        {false, true, true, "no", "no"},   {false, false, false, "no", "no"},
    };
    TempHome home;
    home.Write("a&b.flv", "FLV");
    for (const auto& c : cases) {
        Rig rig;
        rig.host.userStarted = c.userStarted;
        rig.host.logo = c.logo;
        rig.host.info = c.info;
        rig.Play(home.File("a&b.flv"));
        // The order matters as well as the content: the old movie is dropped before the new one
        // loads, and the size, logo and info are written once there is a movie to take them.
        EXPECT_EQ(rig.host.calls, (QStringList{"drop", "load player.swf", "cmdWidth=579", "cmdHeight=322",
                                               QString("cmdLogo=") + c.cmdLogo, QString("cmdInfo=") + c.cmdInfo}))
            << c.userStarted << c.logo << c.info;
        // The start-up variables travel as one text joined by ampersands, so the "&" in the file's
        // name has to go in as %26 or the address would be cut after "a".
        EXPECT_EQ(rig.host.loadedVars.url, home.File("a%26b.flv"));
        EXPECT_EQ(rig.host.loadedVars.information, "Cat // Sub");
        EXPECT_EQ(rig.host.loadedVars.title, "Title");
        EXPECT_EQ(rig.control.playerMode, "swf");
        EXPECT_TRUE(rig.control.playerLoaded);
        // The play uses up the user's start: the flag is false afterwards, so an item the list
        // moves on to by itself shows no intro.
        EXPECT_FALSE(rig.host.userStarted);
    }
}

TEST(PlaybackControl, AnOuouMovieIsLoadedAsItIsAndTakesNoCommands) {
    Rig rig;
    // The address is made from the setting's own match text, so the test holds whatever that text
    // is.
    const QString address = "http://www." + rig.services.ououMatch + "/movie.swf";
    rig.Play(address);
    // No size, logo or info follows the load, unlike for the player movie.
    EXPECT_EQ(rig.host.calls, (QStringList{"drop", "load " + address}));
    EXPECT_EQ(rig.control.playerMode, "swffile");
    EXPECT_TRUE(rig.control.playerLoaded);
    EXPECT_FALSE(rig.host.userStarted);

    // From here the log shows only what the four commands below cause.
    rig.host.calls.clear();
    rig.control.PlayCommand();
    rig.control.StopCommand();
    rig.control.SkipBack();
    rig.control.SkipForward();
    // Only the skips are written whatever the player shows.
    EXPECT_EQ(rig.host.calls, (QStringList{"cmdSkip5bw=1", "cmdSkip5fw=1"}));
}

TEST(PlaybackControl, AFailedResolveLeavesTheStateAsItWas) {
    QTcpServer closed;
    // Port 0 lets the system choose a free port. Closing the server right after noting the number
    // leaves a port where nobody listens, so the connection is refused at once instead of timing
    // out.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();

    const SearchPath noYtDlp(false);
    Rig rig;
    // Both values are set beforehand to ones a successful play of the page would change, so
    // finding them the same at the end means something.
    rig.control.playerMode = "swffile";
    rig.host.userStarted = true;
    rig.Play(QString("http://127.0.0.1:%1/page").arg(port));
    // "drop" is there even though the play failed: the old movie goes before the address is
    // resolved.
    EXPECT_EQ(rig.host.calls, (QStringList{"drop", QString("failure: Could not connect to 127.0.0.1:%1: the connection "
                                                           "was refused.").arg(port)}));
    EXPECT_EQ(rig.control.playerMode, "swffile");
    EXPECT_FALSE(rig.control.playerLoaded);
    EXPECT_TRUE(rig.host.userStarted);
}

TEST(PlaybackControl, WhatTheUserDoesWhileAPageLoadsChangesNothingOfThatPlay) {
    FixtureServer site;
    site.Route("/held", FixtureServer::Response{.contentType = "video/x-flv", .body = "FLV", .held = true});
    Rig rig;
    // The task is kept and not awaited, so the play stands still at the held request while the
    // test changes the host under it.
    QCoro::Task<> play = rig.control.PlayItem(site.Url("/held"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return site.HeldCount() == 1; }));
    EXPECT_TRUE(rig.control.Resolving());
    // The user goes on: another sub-category, another item, a click on the menu.
    rig.host.information = "Other // Place";
    rig.host.title = "Other item";
    rig.host.userStarted = false;
    // The answer may come only after the host has changed; released earlier, the play could finish
    // with the old values for the wrong reason.
    site.Release();
    Await(play);
    EXPECT_EQ(rig.host.loadedVars.information, "Cat // Sub");
    EXPECT_EQ(rig.host.loadedVars.title, "Title");
    // The flag was cleared while the page loaded, yet the intro shows: whether the user started
    // the play is settled at the request, as the line and the title are.
    EXPECT_EQ(rig.host.movie.value("cmdLogo"), "yes");
    EXPECT_FALSE(rig.control.Resolving());
}

TEST(PlaybackControl, ASecondPlayCallsTheFirstOffAndOnlyItPlays) {
    FixtureServer site;
    site.Route("/first", FixtureServer::Response{.contentType = "video/x-flv", .body = "first", .held = true});
    Rig rig;
    QCoro::Task<> first = rig.control.PlayItem(site.Url("/first"));
    TempHome home;
    home.Write("second.flv", "FLV");
    QCoro::Task<> preview = rig.control.PreviewItem(home.File("second.flv"));
    EXPECT_TRUE(first.isReady());  // called off at once
    // The first answer is let go before the second play is awaited, so a late arrival has its
    // chance to interfere.
    site.Release();
    Await(preview);
    // "drop" belongs to the first play, "clear" and "preview" to the second. The first page leads
    // to no load, and the empty address below says the same.
    EXPECT_EQ(rig.host.calls, (QStringList{"drop", "clear", "preview " + home.File("second.flv")}));
    EXPECT_TRUE(rig.control.playerLoaded);
    EXPECT_TRUE(rig.host.loadedVars.url.isEmpty());
}

TEST(PlaybackControl, StartupTextKeepsTitlesWithAmpersandsAndEqualsWhole) {
    StartupVariables vars;
    // The address is handed over already escaped and the other three are raw. After parsing, %26
    // has become "&" once, while "100%" and the "&" in the other texts come back as they were;
    // escaping the address a second time would leave %26 in it.
    vars.url = "http://h/v.php?a=1%26b=2%26.flv";
    vars.information = "Tom & Jerry // Part=1";
    vars.title = QString::fromUtf8("A&B=C 100% \xC3\xA9");
    vars.host = "guba & co";
    const FlashVarList parsed = ParseFlashVars(StartupText(vars));
    EXPECT_EQ(parsed, (FlashVarList{{"url", "http://h/v.php?a=1&b=2&.flv"},
                                    {"informatie", vars.information},
                                    {"titel", vars.title},
                                    {"host", vars.host}}));
}

TEST(PlaybackControl, MovieEvents) {
    // With 10 items, an end at item 8 asks for 9, while an end at 9 asks for nothing, as the next
    // index would be outside the list. Commands are matched by case, so "End" does nothing.
    const struct {
        const char* command;
        bool userStarted, playNext;
        int playingItem, itemCount;
        QStringList calls;
        int playingAfter;
    } cases[] = {
        {"end", false, true, 8, 10, {"play item 9"}, 9},
        {"end", false, true, 0, 10, {"play item 1"}, 1},
        // After the last item, nothing plays: the player stays stopped.
        {"end", false, true, 9, 10, {}, 9},
        // What plays is no item of the list.
        {"end", false, true, -1, 0, {}, -1},
        {"end", false, false, 3, 10, {}, 3},
        {"end", true, true, 3, 10, {}, 3},  // right after the menu or exit button
        {"openfs", false, true, 0, 10, {"enter fullscreen"}, 0},
        {"closefs", false, true, 0, 10, {"leave fullscreen"}, 0},
        {"End", false, true, 0, 10, {}, 0},
        {"playerclick", false, true, 0, 10, {"menu 12,34"}, 0},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.host.userStarted = c.userStarted;
        rig.host.next = c.playNext;
        rig.host.playingItem = c.playingItem;
        rig.host.itemCount = c.itemCount;
        // The movie gives the pointer's place as text in two of its fields. They are filled for
        // every case, but only "playerclick" leads to a call that shows them.
        rig.host.movie["controls.mousex.text"] = "12";
        rig.host.movie["controls.mousey.text"] = "34";
        rig.control.PlayerFSCommand(c.command, "true");
        EXPECT_EQ(rig.host.calls, c.calls) << c.command;
        EXPECT_EQ(rig.host.playingItem, c.playingAfter) << c.command;
        if (!c.calls.isEmpty() && c.calls[0].startsWith("play item")) {
            EXPECT_FALSE(rig.host.userStarted);
        }
    }
}

TEST(PlaybackControl, AFailedItemIsNeverAnEndAndTheListMovesOnOnlyAfterItsSentence) {
    const SearchPath noYtDlp(false);
    FixtureServer site;
    site.Route("/page", FixtureServer::Response{.body = "<html>no video here</html>"});
    const QString sentence =
        "failure: yt-dlp is not installed: only the built-in sites and direct video addresses play. Install the "
        "yt-dlp package to play other pages.";
    for (const bool skipToNext : {true, false}) {
        SCOPED_TRACE(skipToNext ? "Skip to next on" : "Skip to next off");
        Rig rig;
        rig.host.next = skipToNext;
        // An end is ignored while the user's own start is pending, so with the flag left true the
        // "end" below would be ignored for that reason and prove nothing about failures.
        rig.host.userStarted = false;
        QElapsedTimer shown;
        // The clock starts before the play, so the time measured includes resolving the page and
        // cannot come out shorter than the notice's own.
        shown.start();
        rig.Play(site.Url("/page"));
        EXPECT_EQ(rig.host.calls, (QStringList{"drop", sentence}));
        EXPECT_TRUE(rig.control.Failed());
        // The movie's own "end" for what never played is none.
        rig.control.PlayerFSCommand("end", "true");
        // Still two lines, "drop" and the sentence: the "end" added nothing.
        EXPECT_EQ(rig.host.calls.size(), 2);
        // Skip on: it moves on, late on a busy machine but never before its time.
        // Off: nothing follows, however long one waits past the time.
        ProcessEventsUntil([&] { return rig.host.calls.size() > 2; },
                           PlaybackControl::kFailureShowMs + (skipToNext ? 5000 : 700));
        if (skipToNext) {
            EXPECT_EQ(rig.host.calls, (QStringList{"drop", sentence, "play item 1"}));
            // The 100 ms are slack for a timer that fires slightly early.
            EXPECT_GE(shown.elapsed(), PlaybackControl::kFailureShowMs - 100);
        } else {
            EXPECT_EQ(rig.host.calls, (QStringList{"drop", sentence}));
        }
    }
}

TEST(PlaybackControl, TheEnginesFailureAndTheWatchdogAreFailuresNamingTheItem) {
    TempHome home;
    home.Write("clip.flv", "not a video");
    // Each case fails the play in its own way after it has loaded, and the sentence names the item
    // by the host's title.
    const struct {
        const char* what;
        std::function<void(Rig&)> fail;
        QString sentence;
    } cases[] = {
        {"the engine cannot open it", [](Rig& rig) { rig.control.EngineFailed("loading failed"); },
         "failure: The video of \u201cTitle\u201d could not be opened (loading failed)."},
        {"nothing played for 10 s",
         [](Rig& rig) {
             // The status text tells the two kinds of "end" apart. With this text the movie has
             // given up on a video that did not start; without it, as in MovieEvents, the same
             // command is a real end.
             rig.host.movie["statuslbl.text"] = "Playing next file...";
             rig.control.PlayerFSCommand("end", "true");
         },
         "failure: The video of \u201cTitle\u201d did not start within 10 seconds."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.host.userStarted = false;
        rig.Play(home.File("clip.flv"));
        // Drops the lines of the load itself, so the failure has to be the one entry left.
        rig.host.calls.clear();
        c.fail(rig);
        EXPECT_EQ(rig.host.calls, QStringList{c.sentence});
        // Told once; what the movie does next is no end.
        rig.control.EngineFailed("again");
        rig.control.PlayerFSCommand("end", "true");
        EXPECT_EQ(rig.host.calls.size(), 1);
    }
    // A missing file says so before anything loads.
    Rig rig;
    rig.Play(home.File("gone.flv"));
    EXPECT_EQ(rig.host.calls, (QStringList{"drop", "failure: The file " + home.File("gone.flv") + " does not exist."}));
}

TEST(PlaybackControl, APlayerClickWithoutNumbersOpensNoMenu) {
    Rig rig;
    rig.host.movie["controls.mousex.text"] = "12";
    rig.host.movie["controls.mousey.text"] = "x";
    // "x" is no number, so the click throws an AppError before the menu is asked for, though the
    // other coordinate is good.
    EXPECT_THROW(rig.control.PlayerFSCommand("playerclick", "false"), AppError);
    EXPECT_TRUE(rig.host.calls.isEmpty());
}

TEST(PlaybackControl, PlayAndStopActOnlyOnThePlayerMovie) {
    // The empty mode is a control that has loaded nothing and "swffile" a movie loaded as it is;
    // neither takes the two commands.
    for (const QString mode : {"", "swffile", "swf"}) {
        Rig rig;
        rig.control.playerMode = mode;
        rig.control.PlayCommand();
        rig.control.StopCommand();
        EXPECT_EQ(rig.host.calls, mode == "swf" ? QStringList({"cmdPlay=1", "cmdStop=1"}) : QStringList()) << mode.toStdString();
    }
}

}  // namespace

namespace {

TEST(PlaybackControl, PreviousGoesBackEarlyAndRestartsLater) {
    // At 1.5 seconds item 4 gives way to item 3, at 3.5 it starts again. A position that is not a
    // number counts as early. Since comparisons with NaN are false, the order of the comparison
    // matters: asking whether the position is below the limit would restart the item instead.
    const struct {
        int playingItem, itemCount;
        double position;
        QStringList calls;
    } cases[] = {
        {4, 10, 1.5, {"play item 3"}},
        {4, 10, 3.5, {"seek 0"}},
        {0, 10, 1.0, {"seek 0"}},  // nothing before the first: it starts again
        {-1, 0, 1.0, {"seek 0"}},  // no item of the list plays
        {4, 10, std::nan(""), {"play item 3"}},
    };
    for (const auto& c : cases) {
        Rig rig;
        // Without this flag Previous does nothing at all, as the idle control at the end shows.
        rig.control.playerLoaded = true;
        rig.host.playingItem = c.playingItem;
        rig.host.itemCount = c.itemCount;
        rig.host.position = c.position;
        rig.control.PlayPreviousItem();
        EXPECT_EQ(rig.host.calls, c.calls) << c.playingItem << " at " << c.position;
    }
    Rig idle;  // nothing played yet: nothing to go back in
    idle.control.PlayPreviousItem();
    EXPECT_TRUE(idle.host.calls.isEmpty());
}

TEST(PlaybackControl, SeeksByKeysAreHeldAtTheStart) {
    Rig rig;
    rig.control.SeekBy(5);
    EXPECT_TRUE(rig.host.calls.isEmpty());  // nothing loaded
    rig.control.playerLoaded = true;
    rig.host.position = 42;
    // SeekTo on the fake does not move `position`, so each step starts from 42: 42 + 5 = 47, 42 -
    // 5 = 37, 42 + 60 = 102, and 42 - 60 = -18, which is held at 0. There is no limit at the upper
    // end.
    for (double by : {5.0, -5.0, 60.0, -60.0}) rig.control.SeekBy(by);
    EXPECT_EQ(rig.host.calls, (QStringList{"seek 47", "seek 37", "seek 102", "seek 0"}));
}

TEST(PlaybackControl, TheBarsVolumeSliderSetsTheVolume) {
    Rig rig;
    rig.control.PlayerFSCommand("volume", "35");
    // A volume that is no number is passed over without an error, unlike a player click with a bad
    // coordinate, which throws.
    rig.control.PlayerFSCommand("volume", "loud");
    EXPECT_EQ(rig.host.calls, QStringList{"volume 35"});
}

}  // namespace
