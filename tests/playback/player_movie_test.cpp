/*
 * Drives a player movie frame by frame against a fake video engine and checks what the host can
 * observe: variables, raised events, engine calls, geometry and painted pixels. A test writes
 * command variables and then advances frames, because a command is taken up when a frame runs,
 * while pointer presses and releases act at once. No clock is involved, so a time limit here is a
 * count of frames. The fake's playhead does not move with the frames; tests set its fields by
 * hand, send state reports in its name and read its call list.
 */
#include "playback/player_movie.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fake_video.h"

namespace {

// Compares member by member, so a test can match the whole event list against a literal and so
// catch extra or misordered events as well as missing ones.
struct Event {
    QString command;
    QString args;
    bool operator==(const Event&) const = default;
};

// One loaded movie on a fake engine, with its FSCommand events collected.
struct Stage {
    // Declared before the movie that is built on it: members are constructed in this order and
    // destroyed in reverse, so the movie never outlives its engine.
    FakeVideo video;
    PlayerMovie movie{video};
    QList<Event> events;

    explicit Stage(const FlashVarList& vars = {{"url", "http://127.0.0.1/v.flv"}}) {
        // Connected before Start, so an event raised while starting is collected too. The handler
        // captures this, so a Stage must stay where it was built.
        QObject::connect(&movie, &MovieRuntime::FSCommand,
                         [this](const QString& c, const QString& a) { events.append({c, a}); });
        // Stays empty when the variables hold no "url", which lets a test start a movie whose
        // address is not known yet.
        QString url;
        for (const auto& [name, value] : vars)
            if (name == "url") url = value;
        movie.Start(vars);
        video.Open(MediaSource{url, {}, 0});
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) movie.AdvanceFrame();
    }
    void Playing() {
        // The report is followed by one frame, in which the movie can act on the new state before
        // a test looks at it.
        video.Report("playing");
        Frames(1);
    }
    // Playing in full screen, with the pointer moved: the bar shows.
    void ShowBar() {
        Playing();
        movie.SetVariable("cmdMouse", "hide");
        movie.PointerMoved(QPointF(1, 1));
        // Movement is noticed within 19 frames and the fade-in takes 9 more, so after 30 the bar
        // is fully up, and still well short of the three still samples that take it away.
        Frames(30);
    }
    // Counts by command name alone; a test that cares about the arguments compares the events
    // themselves.
    int Count(const QString& command) const {
        return int(std::count_if(events.begin(), events.end(),
                                 [&](const Event& e) { return e.command == command; }));
    }
};

TEST(PlayerMovie, StartsPlayingTheUrlWithTheStartValues) {
    Stage s;
    // Comparing the whole list also shows that the address is loaded once and that no other call
    // goes with it.
    EXPECT_EQ(s.video.calls, QStringList{"load http://127.0.0.1/v.flv"});
    EXPECT_EQ(s.movie.GetVariable("cmdMouse"), "show");
    EXPECT_EQ(s.movie.GetVariable("cmdInfo"), "yes");
    EXPECT_EQ(s.movie.GetVariable("cmdStop"), "0");
    // The panel starts at the stage's own size, so one panel pixel is one stage unit until the
    // host sends another size.
    EXPECT_EQ(s.movie.GetVariable("theWidth"), "579");
    EXPECT_EQ(s.movie.GetVariable("theHeight"), "322");
    EXPECT_EQ(s.movie.StatusText(), "loading...");
}

TEST(PlayerMovie, StatusFieldsKeepTheirStartTextsBeforeTheFirstPlaying) {
    Stage s;
    // Both values are there from the start, yet 30 frames must leave the texts alone: they wait
    // for the first "playing", not for data.
    s.video.playhead = 42;
    s.video.loaded = 500;
    s.Frames(30);
    EXPECT_EQ(s.movie.GetVariable("controls.timelbl.text"), "00:00:00 / 00:00:00");
    EXPECT_EQ(s.movie.GetVariable("controls.pctlbl.text"), "0");
    EXPECT_EQ(s.movie.GetVariable("controls.pctlbl2.text"), "0");

    s.Playing();
    // The fake's length is 100 seconds, shown as 00:01:40, so playhead 42 is also 42 percent. The
    // 500 loaded reads as 50 percent, half of the fake's whole.
    EXPECT_EQ(s.movie.GetVariable("controls.timelbl.text"), "00:00:42 / 00:01:40");
    EXPECT_EQ(s.movie.GetVariable("controls.pctlbl.text"), "42");
    EXPECT_EQ(s.movie.GetVariable("controls.pctlbl2.text"), "50");
    EXPECT_EQ(s.movie.GetVariable("fscontrols.timelabel.text"), "00:00:42 / 00:01:40");
    EXPECT_EQ(s.movie.BarFill(), 42);
}

TEST(PlayerMovie, CommandVariablesActAndAreCleared) {
    // clearedTo is what the variable reads one frame later: "0" for the numeric commands, empty
    // for the others. A value that is not accepted stays as written, as mode 5 and the seek to
    // "abc" do, and so does the "no" of cmdInfo.
    struct Case {
        const char* name;
        const char* value;
        const char* clearedTo;
        QStringList calls;
    };
    // Each row starts out playing at 50. The skips are not symmetric: forward seeks to 55, back to
    // 40. A seek to 0 makes no call, since 0 is the variable's resting value; cmdStop is what
    // returns to the start.
    const Case cases[] = {
        {"cmdWidth", "800", "0", {}},
        {"cmdHeight", "450", "0", {}},
        {"cmdPlay", "1", "0", {"pause"}},  // playing, so it pauses
        {"cmdStop", "1", "0", {"stop", "seek 0"}},
        {"cmdSeek", "25", "0", {"seek 25"}},
        {"cmdSkip5fw", "1", "0", {"seek 55"}},
        {"cmdSkip5bw", "1", "0", {"seek 40"}},
        {"cmdMode", "2", "0", {}},
        {"cmdInfo", "yes", "", {}},
        {"cmdInfo", "no", "no", {}},
        {"cmdLogo", "yes", "", {}},
        {"cmdLogo", "no", "", {}},
        {"cmdMouse", "hide", "", {}},
        {"cmdMouse", "show", "", {}},
        {"cmdMode", "4", "0", {}},
        {"cmdMode", "5", "5", {}},
        {"cmdOsd", "Volume 85%", "", {}},
        {"cmdSeek", "0", "0", {}},
        {"cmdSeek", "abc", "abc", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // A new stage for each row, because commands leave state behind, such as a pause or a
        // picture mode, that would change the next row's calls.
        Stage s;
        s.Playing();
        s.video.playhead = 50;
        // Drops the load made at the start, so that the list holds the calls of this one command.
        s.video.calls.clear();
        s.movie.SetVariable(c.name, c.value);
        s.Frames(1);
        EXPECT_EQ(s.movie.GetVariable(c.name), c.clearedTo);
        EXPECT_EQ(s.video.calls, c.calls);
    }
}

TEST(PlayerMovie, PanelSizeScalesThePointerReport) {
    Stage s;
    // Twice the stage's width and half its height, so a mix-up of the axes would show. Once taken,
    // x becomes 100.25 * 1158 / 579 = 200.5, reported as 201, and y becomes 200 * 161 / 322 = 100.
    s.movie.SetVariable("cmdWidth", "1158");
    s.movie.SetVariable("cmdHeight", "161");
    s.movie.PointerMoved(QPointF(100.25, 200));
    s.Frames(1);  // the report runs before the new size is taken
    EXPECT_EQ(s.movie.GetVariable("controls.mousex.text"), "100");
    s.Frames(1);
    EXPECT_EQ(s.movie.GetVariable("controls.mousex.text"), "201");
    EXPECT_EQ(s.movie.GetVariable("controls.mousey.text"), "100");
    s.movie.SetVariable("cmdWidth", "-5");  // ignored
    s.Frames(1);
    EXPECT_EQ(s.movie.GetVariable("theWidth"), "1158");
}

TEST(PlayerMovie, CmdPlayTogglesAndClearsCmdStop) {
    Stage s;
    s.Playing();
    s.video.calls.clear();
    for (int i = 0; i < 3; ++i) {
        s.movie.SetVariable("cmdPlay", "1");
        // Both commands arrive in the same frame. The play command resets cmdStop to "0", and the
        // call list below holds no stop for it.
        s.movie.SetVariable("cmdStop", "7");
        s.Frames(1);
        EXPECT_EQ(s.movie.GetVariable("cmdStop"), "0");
    }
    // Starting from playing, three toggles pause, resume and pause again, which is why "playin"
    // ends as "false".
    EXPECT_EQ(s.video.calls, (QStringList{"pause", "play", "pause"}));
    EXPECT_EQ(s.movie.GetVariable("playin"), "false");
}

TEST(PlayerMovie, EndOnlyWhenTheVideoStopsByItself) {
    {
        Stage s;
        s.Playing();
        s.movie.SetVariable("cmdStop", "1");
        s.Frames(1);
        s.video.Report("stopped");  // the engine's report of that stop
        // 300 frames are more than the 251 after which a movie that never plays raises "end", so a
        // late event would be caught as well.
        s.Frames(300);
        EXPECT_EQ(s.Count("end"), 0) << "a stop the host ordered is no end";
    }
    {
        Stage s;
        s.Playing();
        s.video.Report("stopped");
        s.Frames(300);
        // The whole list is compared, so "end" must come exactly once although the frames go on
        // after the stop.
        EXPECT_EQ(s.events, (QList<Event>{{"end", "true"}}));
    }
    {
        Stage s;  // a pause is no end either
        s.Playing();
        s.video.Report("paused");
        s.Frames(10);
        EXPECT_EQ(s.Count("end"), 0);
    }
}

TEST(PlayerMovie, WatchdogShowsTheErrorThenMovesOnOnce) {
    Stage s;
    // The limits are exact: 200 frames still show the loading text, frame 201 brings the error,
    // and 50 frames later, at 251, the movie gives up and raises "end".
    s.Frames(200);
    EXPECT_EQ(s.movie.StatusText(), "loading...");
    s.Frames(1);
    EXPECT_EQ(s.movie.StatusText(), "Error opening file...");
    s.Frames(49);
    EXPECT_EQ(s.Count("end"), 0);
    s.Frames(1);
    EXPECT_EQ(s.events, (QList<Event>{{"end", "true"}}));
    EXPECT_EQ(s.movie.StatusText(), "Playing next file...");
    // The counter is thrown far below zero when the movie moves on, so it starts a long climb
    // instead of staying at its limit.
    EXPECT_EQ(s.movie.GetVariable("teller"), "-200000");
    // At one count a frame, zero is reached again after 200000 frames and the limit 251 later. The
    // remaining 50000 or so show that it is not just the negative start that prevents a second
    // "end".
    s.Frames(250000);  // long past the point where the counter climbs back
    EXPECT_EQ(s.Count("end"), 1);
}

TEST(PlayerMovie, WatchdogStaysQuietOncePlaying) {
    Stage s;
    // Stops short of the 201 frames that bring the error; the 400 that follow would pass both
    // limits if the count went on while playing.
    s.Frames(150);
    s.Playing();
    s.Frames(400);
    EXPECT_EQ(s.Count("end"), 0);
    EXPECT_EQ(s.movie.GetVariable("teller"), "0");
    // Playing does not change the status text; it keeps the last words set before.
    EXPECT_EQ(s.movie.StatusText(), "loading...");
}

TEST(PlayerMovie, PictureModes) {
    struct Case {
        int mode;
        QRectF rect;
    };
    // The modes impose a shape whatever the video's own. Mode 1 is 16:9 over the full width, 579 *
    // 9 / 16 = 325.6875. Mode 2 is 4:3 in the full height, 322 * 4 / 3 = 429.33, centred at (579 -
    // 429.33) / 2 = 74.83. Mode 3 is 4:3 over the full width, 579 * 3 / 4 = 434.25, set at -60,
    // where centring would give -56.125.
    const Case cases[] = {
        {1, QRectF(0, 0, 579, 325.6875)},
        {2, QRectF(74.8333333, 0, 429.3333333, 322)},
        {3, QRectF(0, -60, 579, 434.25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Stage s;
        s.movie.SetVariable("cmdMode", QString::number(c.mode));
        s.Frames(1);
        const QRectF r = s.movie.VideoRect();
        EXPECT_NEAR(r.x(), c.rect.x(), 0.01);
        EXPECT_NEAR(r.y(), c.rect.y(), 0.01);
        EXPECT_NEAR(r.width(), c.rect.width(), 0.01);
        EXPECT_NEAR(r.height(), c.rect.height(), 0.01);
    }
}

TEST(PlayerMovie, KeepAspectFitsTheVideosOwnShape) {
    // The largest centred fit. 1920x800 is limited by the width: 579 * 800 / 1920 = 241.25 high,
    // which leaves (322 - 241.25) / 2 = 40.375 above. A video without a size gets the whole stage.
    const struct {
        QSize video;
        QRectF rect;
    } cases[] = {
        {QSize(640, 480), QRectF(74.8333333, 0, 429.3333333, 322)},  // 4:3: a circle stays round
        {QSize(1920, 800), QRectF(0, 40.375, 579, 241.25)},           // wider than the stage
        {QSize(), QRectF(0, 0, 579, 322)},                            // no picture yet
    };
    for (const auto& c : cases) {
        Stage s;
        // Set before the frame runs, so the mode is worked out with this size. A default QSize has
        // width -1, which is how the failure message tells that row.
        s.video.size = c.video;
        s.movie.SetVariable("cmdMode", "4");
        s.Frames(1);
        const QRectF r = s.movie.VideoRect();
        EXPECT_NEAR(r.x(), c.rect.x(), 0.01) << c.video.width();
        EXPECT_NEAR(r.y(), c.rect.y(), 0.01) << c.video.width();
        EXPECT_NEAR(r.width(), c.rect.width(), 0.01) << c.video.width();
        EXPECT_NEAR(r.height(), c.rect.height(), 0.01) << c.video.width();
    }
    // Asked for by the host, it is the mode a video starts in, and it follows
    // the picture once its size is known.
    Stage s;
    s.movie.SetVariable("cmdAspect", "keep");
    s.Playing();
    // The size arrives after the first "playing", so the rectangle has to be worked out again in a
    // later frame and not fixed when the mode is chosen.
    s.video.size = QSize(640, 480);
    s.Frames(1);
    EXPECT_NEAR(s.movie.VideoRect().width(), 429.33, 0.01);
}

TEST(PlayerMovie, TheOnScreenDisplayShowsForAMoment) {
    Stage s;
    s.movie.SetVariable("cmdOsd", "Resumed at 2:29");
    s.Frames(1);
    EXPECT_EQ(s.movie.OsdText(), "Resumed at 2:29");
    QImage frame(579, 322, QImage::Format_RGB32);
    QPainter painter(&frame);
    s.movie.Paint(painter);  // drawn without the bar as well
    painter.end();
    // One frame took the word up and kOsdFrames more use up its time; a change to that constant
    // moves this check along with it.
    s.Frames(PlayerMovie::kOsdFrames);
    EXPECT_EQ(s.movie.OsdText(), "");
    // A word may ask to stay longer, once.
    s.movie.SetVariable("cmdOsdTime", "4");
    s.movie.SetVariable("cmdOsd", "Resumed at 2:29");
    s.Frames(1 + PlayerMovie::kOsdFrames);
    EXPECT_EQ(s.movie.OsdText(), "Resumed at 2:29");
    s.Frames(4 * PlayerMovie::kFrameRate);
    EXPECT_EQ(s.movie.OsdText(), "");
    s.movie.SetVariable("cmdOsd", "Volume 50%");
    s.Frames(1 + PlayerMovie::kOsdFrames);
    EXPECT_EQ(s.movie.OsdText(), "");
}

TEST(PlayerMovie, TheBarsVolumeSliderRaisesTheLevel) {
    Stage s;
    s.ShowBar();
    // Stops the test if the bar is not up, since the presses below mean something only on a
    // visible bar.
    ASSERT_GT(s.movie.BarOpacity(), 0);
    const QRectF slider = s.movie.VolumeRect();
    const double y = slider.center().y();
    s.movie.PointerPressed(QPointF(slider.left() + slider.width() * 0.25, y));
    s.movie.PointerMoved(QPointF(slider.left() + slider.width() * 0.6, y));
    // 40 units past the right end: the drag keeps hold of the slider outside its rectangle, and
    // the level is held at 100.
    s.movie.PointerMoved(QPointF(slider.right() + 40, y));
    s.movie.PointerReleased(QPointF(slider.right() + 40, y));
    QStringList levels;
    for (const Event& e : s.events)
        if (e.command == "volume") levels << e.args;
    // Four pointer calls give three levels, as the release at an unchanged place raises nothing
    // more. No frame runs in between, so the events come straight from the pointer calls.
    EXPECT_EQ(levels, (QStringList{"25", "60", "100"}));
    EXPECT_EQ(s.movie.GetVariable("volume"), "100");
    EXPECT_EQ(s.Count("playerclick"), 0);
}

TEST(PlayerMovie, TheBarsSpeakerRaisesMuteOnAClick) {
    Stage s;
    s.ShowBar();
    const QPointF speaker = s.movie.SpeakerRect().center();
    // The slider's rectangle is widened by 4 at the sides and 6 above and below; the speaker must
    // lie outside even that, so that a press there cannot count as a volume change.
    EXPECT_FALSE(s.movie.VolumeRect().adjusted(-4, -6, 4, 6).contains(speaker));
    s.movie.PointerPressed(speaker);
    s.movie.PointerReleased(speaker);
    EXPECT_EQ(s.Count("mute"), 1);
    EXPECT_EQ(s.Count("volume"), 0);
    // Pressed, then let go elsewhere: nothing.
    s.movie.PointerPressed(speaker);
    // Let go over the picture, yet no "playerclick" follows either: a press that began on the bar
    // stays the bar's.
    s.movie.PointerReleased(QPointF(speaker.x(), 10));
    EXPECT_EQ(s.Count("mute"), 1);
    EXPECT_EQ(s.Count("playerclick"), 0);
}

TEST(PlayerMovie, FirstPlayingAppliesSmartStretchOnce) {
    Stage s;
    // Before the first "playing" the picture takes the whole stage; after it, the same rectangle
    // as mode 3.
    EXPECT_EQ(s.movie.VideoRect(), QRectF(0, 0, 579, 322));
    s.Playing();
    EXPECT_EQ(s.movie.VideoRect(), QRectF(0, -60, 579, 434.25));
    s.movie.SetVariable("cmdMode", "1");
    // Mode 1 puts the top at 0 and smart stretch at -60, so checking y alone after the second
    // "playing" tells whether the host's choice was kept.
    s.Frames(1);
    s.video.Report("paused");
    s.Playing();  // a later "playing" keeps the chosen mode
    EXPECT_EQ(s.movie.VideoRect().y(), 0);
    EXPECT_EQ(s.movie.GetVariable("firsttime"), "1");
}

TEST(PlayerMovie, TimeText) {
    // Each field is worked out apart: 3700 is 1 hour, 1 minute and 40 seconds. The seconds are
    // rounded without carrying into the minutes, so 61.5 reads 01:02 while 59.6 reads 00:00. A
    // value that is not a number reads as zero.
    const std::pair<double, const char*> cases[] = {
        {0, "00:00:00"},
        {3700, "01:01:40"},
        {59.6, "00:00:00"},
        {59.4, "00:00:59"},
        {61.5, "00:01:02"},
        {36000, "10:00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(PlayerMovie::FormatTime(seconds), text) << seconds;
}

TEST(PlayerMovie, PercentText) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double numerator, denominator;
        const char* text;
    };
    // Rounds to the nearest whole, with halves going up: 1 of 200 is 0.5 and gives 1. A zero
    // denominator, an infinite or undefined operand and a negative result all give 0, so a bad
    // length never reaches the text.
    const Case cases[] = {
        {1, 3, "33"}, {1, 200, "1"}, {1, 0, "0"}, {0, 0, "0"}, {inf, 1, "0"},
        {nan, 10, "0"}, {-3, 100, "0"}, {5, 5, "100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerMovie::FormatPercent(c.numerator, c.denominator), c.text)
            << c.numerator << "/" << c.denominator;
}

TEST(PlayerMovie, UnknownDurationShowsZeros) {
    Stage s;
    // The unknown length is set before the first "playing". The played time must still show, while
    // the total and the percentage fall back to zero.
    s.video.total = std::numeric_limits<double>::quiet_NaN();
    s.video.playhead = 12;
    s.Playing();
    EXPECT_EQ(s.movie.GetVariable("controls.timelbl.text"), "00:00:12 / 00:00:00");
    EXPECT_EQ(s.movie.GetVariable("controls.pctlbl.text"), "0");

    // The engine learns the length while it plays.
    s.video.total = 48;
    // Writing the fake's field tells nobody, so the test raises the signal itself. With 48 seconds
    // known, 12 becomes 25 percent.
    emit s.video.metadataChanged();
    s.Frames(1);
    EXPECT_EQ(s.movie.GetVariable("controls.timelbl.text"), "00:00:12 / 00:00:48");
    EXPECT_EQ(s.movie.GetVariable("controls.pctlbl.text"), "25");
}

TEST(PlayerMovie, InfoPanelTimeline) {
    Stage s;
    s.Frames(1);
    // The panel has its own frame count, resting at 1. It is faded in by 10, stays opaque to 110,
    // fades to nothing by 119 and then returns to 1.
    EXPECT_EQ(s.movie.InfoFrame(), 2);
    s.Frames(8);
    EXPECT_DOUBLE_EQ(s.movie.InfoOpacity(), 1);  // frame 10: faded in
    s.Frames(100);
    EXPECT_EQ(s.movie.InfoFrame(), 110);
    EXPECT_DOUBLE_EQ(s.movie.InfoOpacity(), 1);
    s.Frames(9);
    EXPECT_EQ(s.movie.InfoFrame(), 119);
    EXPECT_DOUBLE_EQ(s.movie.InfoOpacity(), 0);
    s.Frames(1);
    EXPECT_EQ(s.movie.InfoFrame(), 1);

    // A click on the shown panel jumps to its fade-out, and is no "playerclick".
    s.movie.SetVariable("cmdInfo", "yes");
    // Leaves the count well inside the opaque stretch, so the click lands on a visible panel. The
    // jump to 111, one past the last opaque frame, comes without another frame being run.
    s.Frames(20);
    s.movie.PointerPressed(QPointF(40, 40));
    s.movie.PointerReleased(QPointF(40, 40));
    EXPECT_EQ(s.movie.InfoFrame(), 111);
    EXPECT_EQ(s.Count("playerclick"), 0);
}

TEST(PlayerMovie, IntroLogoPlaysOnceAndObeysCmdLogo) {
    Stage s;
    EXPECT_EQ(s.movie.LogoFrame(), 1);
    EXPECT_DOUBLE_EQ(s.movie.LogoOpacity(), 1);
    // The logo opens opaque at frame 1 and comes to rest, transparent, at its last frame, 65,
    // where the info panel instead returns to its first. cmdLogo moves it to one end or the other.
    s.Frames(64);
    EXPECT_EQ(s.movie.LogoFrame(), 65);
    EXPECT_DOUBLE_EQ(s.movie.LogoOpacity(), 0);
    s.Frames(10);
    EXPECT_EQ(s.movie.LogoFrame(), 65);
    s.movie.SetVariable("cmdLogo", "yes");
    s.Frames(1);
    EXPECT_EQ(s.movie.LogoFrame(), 1);
    s.movie.SetVariable("cmdLogo", "no");
    s.Frames(1);
    EXPECT_EQ(s.movie.LogoFrame(), 65);
}

TEST(PlayerMovie, ReleaseOverTheVideoRaisesPlayerclick) {
    Stage s;
    s.movie.SetVariable("cmdInfo", "no");
    s.movie.PointerPressed(QPointF(300, 150));
    s.movie.PointerReleased(QPointF(300, 150));
    EXPECT_EQ(s.events, (QList<Event>{{"playerclick", "false"}}));
    s.movie.PointerPressed(QPointF(300, 150));
    // At x 700 the release is beyond the stage's 579 units, so a press over the video is not
    // enough: the place of the release counts too.
    s.movie.PointerReleased(QPointF(700, 150));  // off the stage
    EXPECT_EQ(s.events.size(), 1);
}

// Full screen: the stage takes the screen's shape, and the video the largest
// size its shape (or the chosen mode) allows on the screen, less the panel's
// 5 pixels over each edge.
TEST(PlayerMovie, FullScreenGivesTheVideoAllOfTheScreenItsShapeAllows) {
    // The expected sizes follow from shape and screen. A 640x480 video on 1600x1000 is limited by
    // the height, 1000 * 4 / 3 = 1333.33. Mode 1 gives the same video 16:9, so 1280 * 9 / 16 =
    // 720. Mode 3 fills the width in 4:3, 1600 * 3 / 4 = 1200, and runs 200 over the screen's
    // height.
    const struct {
        QSize screen, video;
        const char* mode;  // empty: keep aspect
        QSizeF shown;      // in screen pixels
    } cases[] = {
        {{1600, 1000}, {640, 480}, "", {1333.33, 1000}},
        {{1600, 1000}, {1280, 720}, "", {1600, 900}},
        {{1280, 1024}, {640, 480}, "", {1280, 960}},
        {{1280, 1024}, {1280, 720}, "", {1280, 720}},
        {{1280, 1024}, {640, 480}, "1", {1280, 720}},
        {{1600, 1000}, {1280, 720}, "2", {1333.33, 1000}},
        {{1600, 1000}, {640, 480}, "3", {1600, 1200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 screen, %3x%4 video, mode \"%5\"")
                         .arg(c.screen.width())
                         .arg(c.screen.height())
                         .arg(c.video.width())
                         .arg(c.video.height())
                         .arg(c.mode)
                         .toStdString());
        Stage s({{"url", "v.flv"}, {"cmdAspect", "keep"}});
        s.video.size = c.video;
        s.Playing();
        if (*c.mode) s.movie.SetVariable("cmdMode", c.mode);
        // As the window enters full screen.
        const QSize panel = c.screen + QSize(10, 10);
        s.movie.SetVariable("cmdMargin", "5");
        s.movie.SetVariable("cmdWidth", QString::number(panel.width()));
        s.movie.SetVariable("cmdHeight", QString::number(panel.height()));
        s.movie.SetVariable("cmdMouse", "hide");
        s.Frames(1);
        EXPECT_NEAR(s.movie.StageSize().width() / s.movie.StageSize().height(),
                    double(panel.width()) / panel.height(), 1e-9);
        const double scale = panel.width() / s.movie.StageSize().width();
        // From stage units to panel pixels by the scale, then less 5 each way, because the panel's
        // corner lies at (-5, -5) on the screen.
        const QRectF shown(s.movie.VideoRect().topLeft() * scale - QPointF(5, 5), s.movie.VideoRect().size() * scale);
        EXPECT_NEAR(shown.width(), c.shown.width(), 0.01);
        EXPECT_NEAR(shown.height(), c.shown.height(), 0.01);
        EXPECT_NEAR(shown.center().x(), c.screen.width() / 2.0, 0.01);
        // Holds for mode 3 too: in full screen it is centred, unlike its fixed -60 in the window,
        // which must be back further down.
        EXPECT_NEAR(shown.center().y(), c.screen.height() / 2.0, 0.01);
        // The bar stays at the foot of the screen (the stage's 8 units below it).
        EXPECT_NEAR(s.movie.BarRect().bottom() * scale - 5, c.screen.height() + 5 - 8 * scale, 0.01);

        // Back in the window, the stage and the mode are as they always were.
        s.movie.SetVariable("cmdWidth", "579");
        s.movie.SetVariable("cmdHeight", "322");
        s.movie.SetVariable("cmdMouse", "show");
        s.Frames(1);
        EXPECT_EQ(s.movie.StageSize(), QSizeF(579, 322));
        if (QString(c.mode) == "3") {
            EXPECT_EQ(s.movie.VideoRect(), QRectF(0, -60, 579, 434.25));
        }
        if (!*c.mode) {
            // The stage is 579 / 322 = 1.798 wide for its height, more than 16:9 (1.778) or 4:3,
            // so the height limits both shapes.
            EXPECT_NEAR(s.movie.VideoRect().height(), 322, 0.01);
        }
    }
}

// Full screen: the bar shows on movement and goes after three still samples.
TEST(PlayerMovie, FullScreenBarFollowsThePointer) {
    Stage s;
    s.Playing();
    s.movie.SetVariable("cmdMouse", "hide");
    s.Frames(1);
    EXPECT_FALSE(s.movie.PointerVisible());
    EXPECT_EQ(s.movie.GetVariable("fullscreen"), "true");

    s.movie.PointerMoved(QPointF(10, 10));
    // The pointer is sampled every 19 frames or so, so the movement shows in "panelstate" by now,
    // while the bar needs 9 more to reach its full 0.65.
    s.Frames(19);
    EXPECT_EQ(s.movie.GetVariable("panelstate"), "1");
    EXPECT_TRUE(s.movie.PointerVisible());
    s.Frames(9);
    EXPECT_NEAR(s.movie.BarOpacity(), 0.65, 1e-9);

    s.Frames(19 * 3);
    EXPECT_EQ(s.movie.GetVariable("panelstate"), "0");
    EXPECT_FALSE(s.movie.PointerVisible());
    s.Frames(10);
    EXPECT_EQ(s.movie.BarOpacity(), 0);

    // Leaving full screen with the bar up takes it away at once.
    s.movie.PointerMoved(QPointF(20, 20));
    s.Frames(19);
    ASSERT_EQ(s.movie.GetVariable("panelstate"), "1");
    s.movie.SetVariable("cmdMouse", "show");
    s.Frames(1);
    // State and opacity both drop within one frame, without the fade used when the pointer comes
    // to rest.
    EXPECT_EQ(s.movie.GetVariable("panelstate"), "0");
    EXPECT_EQ(s.movie.BarOpacity(), 0);
    EXPECT_TRUE(s.movie.PointerVisible());
}

TEST(PlayerMovie, BarIsNeverShownOutOfFullScreen) {
    Stage s;
    for (int i = 0; i < 10; ++i) {
        s.movie.PointerMoved(QPointF(i * 10, 50));
        // Long enough for a sample after each movement; in full screen the first round alone would
        // have raised the bar.
        s.Frames(19);
    }
    EXPECT_EQ(s.movie.GetVariable("panelstate"), "0");
    EXPECT_EQ(s.movie.BarOpacity(), 0);
}

TEST(PlayerMovie, DraggingOnTheBarSeeks) {
    Stage s;
    s.ShowBar();
    ASSERT_GT(s.movie.BarOpacity(), 0);
    // The strip counts 100 units along its length; `at` gives a place on it.
    const QRectF strip = s.movie.StripRect();
    EXPECT_EQ(strip.left(), s.movie.BarRect().left() + PlayerMovie::kStripLeft);
    EXPECT_EQ(strip.top(), s.movie.BarRect().top() + PlayerMovie::kStripTop);
    // Places are given in hundredths of the strip, and the fake's length is 100, so units, fill
    // and seek target are the same number.
    const auto at = [&](double units) { return QPointF(strip.left() + units * strip.width() / 100, strip.top() + 5); };
    s.video.calls.clear();
    s.movie.PointerPressed(at(10));
    EXPECT_EQ(s.movie.GetVariable("scrolling"), "true");
    s.movie.PointerMoved(at(30));
    s.Frames(1);  // the fill follows the pointer, not the playhead
    EXPECT_NEAR(s.movie.BarFill(), 30, 1e-9);
    s.movie.PointerMoved(at(400));
    EXPECT_EQ(s.movie.BarFill(), 100);
    s.movie.PointerReleased(at(75));
    // One seek for the whole drag: the moves only shift the fill, and the engine is asked when the
    // pointer is released.
    EXPECT_EQ(s.video.calls, QStringList{"seek 75"});
    EXPECT_EQ(s.movie.GetVariable("scrolling"), "false");
    // A release far past the strip's end seeks to the end, not beyond it.
    s.movie.PointerPressed(at(50));
    s.movie.PointerReleased(at(-500));
    EXPECT_EQ(s.video.calls.last(), "seek 0");
    EXPECT_EQ(s.Count("playerclick"), 0);
}

TEST(PlayerMovie, InfoPanelTextsAndTheirDefaults) {
    Stage given({{"titel", "A & B"}, {"informatie", "Cat // Sub"}, {"host", "guba"}});
    EXPECT_EQ(given.movie.GetVariable("titel"), "A & B");
    EXPECT_EQ(given.movie.GetVariable("host"), "guba");
    Stage none(FlashVarList{});
    EXPECT_EQ(none.video.calls, QStringList{"load "});
    // No address yet: the intro runs while the page is read, and the watchdog
    // counts only from the moment the address comes.
    none.Frames(260);
    EXPECT_EQ(none.Count("end"), 0);
    none.movie.SetVariable("url", "http://a/none.flv");
    none.Frames(260);  // the address gives no picture: the watchdog moves on
    EXPECT_EQ(none.Count("end"), 1);
}

TEST(PlayerMovie, TheFullScreenStripGrowsWithTheBar) {
    Stage s;
    const QRectF bar = s.movie.BarRect(), strip = s.movie.StripRect();
    // The bar spans the stage, and the strip takes most of it, the time beside it.
    EXPECT_EQ(bar.width(), PlayerMovie::kStageWidth - 2 * PlayerMovie::kBarMargin);
    EXPECT_GT(strip.width(), bar.width() / 2);
    // Read from the right: a 10 unit edge, the volume part, the time text, a gap of 10, then the
    // strip. A wider time or volume part therefore shortens the strip.
    EXPECT_EQ(strip.right() + 10 + PlayerMovie::kTimeWidth + PlayerMovie::kVolumeWidth, bar.right() - 10);
    EXPECT_EQ(s.movie.VolumeRect().right(), bar.right() - 10);
}

TEST(PlayerMovie, TheInfoPanelIsAsTallAsItsLines) {
    // A missing host and an empty one differ: missing gets the default site, while an empty value
    // drops the line and makes the panel 86 - 64 = 22 units shorter.
    const struct {
        FlashVarList vars;
        bool siteLine;
    } cases[] = {
        {{{"titel", "A"}, {"informatie", "Cat // Sub"}, {"host", "guba"}}, true},
        {{{"titel", "A"}, {"informatie", "Cat // Sub"}}, true},  // absent: the default site
        {{{"titel", "A"}, {"informatie", "Cat // Sub"}, {"host", ""}}, false},
    };
    for (const auto& c : cases) {
        Stage s(c.vars);
        s.Frames(20);
        ASSERT_GT(s.movie.InfoOpacity(), 0);
        EXPECT_EQ(s.movie.HasSiteLine(), c.siteLine);
        const QRectF box = s.movie.InfoRect();
        EXPECT_EQ(box.height(), c.siteLine ? 86 : 64);
        // A click just below a two-line panel reaches the video.
        s.movie.PointerPressed(QPointF(100, 16 + 70));
        s.movie.PointerReleased(QPointF(100, 16 + 70));
        EXPECT_EQ(s.Count("playerclick"), c.siteLine ? 0 : 1);
    }
}

// An engine with a picture: bright green everywhere.
class GreenVideo : public FakeVideo {
public:
    bool HasFrame() const override { return true; }
    QImage Frame(QSize size) override {
        // At least one pixel each way, as a QImage without area is null and has nothing to fill.
        QImage frame(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        frame.fill(Qt::green);
        return frame;
    }
};

TEST(PlayerMovie, TheIntroCardCoversTheVideoToTheEdges) {
    GreenVideo video;
    PlayerMovie movie(video);
    movie.Start({{"url", "http://127.0.0.1/v.flv"}});
    movie.AdvanceFrame();
    ASSERT_EQ(movie.LogoOpacity(), 1);
    // The stage drawn as the player draws it into a panel of another shape:
    // scaled to fit, centred, clipped to its own rectangle.
    for (const QSize panel : {QSize(423, 268), QSize(579, 321), QSize(1610, 1034)}) {
        // The shapes leave the stage's edges between pixels: 423x268 scales by 423 / 579 = 0.731,
        // so the stage is 235.24 high and starts 16.38 down. Such partly covered edge rows are
        // where the video could shine through.
        QImage image(panel, QImage::Format_RGB32);
        image.fill(Qt::black);
        const double scale = std::min(panel.width() / PlayerMovie::kStageWidth, panel.height() / PlayerMovie::kStageHeight);
        const QRectF stage((panel.width() - PlayerMovie::kStageWidth * scale) / 2,
                           (panel.height() - PlayerMovie::kStageHeight * scale) / 2, PlayerMovie::kStageWidth * scale,
                           PlayerMovie::kStageHeight * scale);
        {
            // Its own scope ends the painter before the pixels are read.
            QPainter p(&image);
            // Set before the translation and scaling, so the rectangle is taken in panel pixels.
            p.setClipRect(stage);
            p.translate(stage.topLeft());
            p.scale(scale, scale);
            movie.Paint(p);
        }
        int green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Green has to outweigh red and blue together by more than 40, so white and greys
                // do not count, but a clear green tint blended into an edge does.
                if (c.green() > c.red() + c.blue() + 40) ++green;
            }
        EXPECT_EQ(green, 0) << panel.width() << "x" << panel.height();
    }
}

}  // namespace
