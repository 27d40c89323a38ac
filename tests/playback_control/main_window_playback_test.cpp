/*
 * Drives a MainWindow on a temporary home folder and checks its playback controls, menus, keys,
 * full screen, skins and saved settings. Input arrives as synthetic mouse and key events,
 * triggered actions or direct calls. Results are read from widget state, from the log of commands
 * told to the player movie, and from the calls a scripted engine records. A play writes to that
 * log itself, so tests that compare the log exactly clear it after playing and before the step
 * they check. The video factory must be set before the first play, since the engine is made then.
 */
#include "app/main_window.h"
#include "browser/window_menus.h"
#include "playback/player_panel.h"
#include "playback/playback_session.h"
#include "player/player.h"
#include "player/video_component.h"
#include "support/skin_fixture.h"
#include "support/temp_home.h"
#include "support/window_parts.h"
#include "playback_control/silent_video.h"
#include "playback_control/spy_movie.h"

#include <optional>
#include "playback/fake_video.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// A play of one item, as the list asks for it on a double click.
void PlayFile(MainWindow& form, const QString& file) {
    // Builds a queue of one entry and hands it to the window's play session, so the tests go
    // through the session and not straight to the player.
    PlayQueue queue;
    queue.entries = {{file, "Clip"}};
    queue.information = "Cat // Sub";
    form.Playback().playSession.PlayQueue(queue, true);
}

// Common setup for the tests. The member order matters: `form` is built from `home.Dir()`, so
// `home` must be declared first, and it is then also destroyed last, after the window that uses
// its folder.
struct Window {
    TempHome home;
    MainWindow form{{}, home.Dir()};
    std::shared_ptr<QStringList> log;

    // The clip has to exist on disk because a missing file fails before it reaches the engine; its
    // content does not matter to a silent one. The spy is attached here, so `log` already holds
    // the commands of the first play.
    Window() {
        home.Write("clip.flv", "played by a silent engine");
        form.PlayerControl()->SetVideoFactory([] { return std::make_unique<SilentVideo>(); });
        log = SpyOn(*form.PlayerControl());
    }
    // The pointer belongs to the form's widget tree and is valid as long as the form is; callers
    // must not delete it.
    SkinPicture* Picture(const char* name) { return &Part<SkinPicture>(form, name); }
    // Plays a local file, as a double click on an item does.
    void Play(const QString& name = "clip.flv") { PlayFile(form, home.File(name)); }
};

// Runs the event loop until `done` or the time is up; true when done.
template <typename Done>
bool WaitFor(Done done, int ms) {
    // The loop keeps handling events so that timers and queued calls can run while it waits. A
    // pass handles pending events for at most about 20 ms, so the wait can overrun `ms` slightly.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition that came true during the last pass still
    // counts even though the time is up.
    return done();
}

// Delivers one mouse event straight to `to`, without Qt's own hit testing, so a test decides which
// picture gets it. `at` is in that widget's coordinates and may lie outside it. Use `Qt::NoButton`
// with a move for a hover; the default left button would make it a drag.
void Send(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    // Follows Qt's convention that `buttons()` is the state after the event: a released button is
    // no longer held, and a hover holds none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || (type == QEvent::MouseMove && button == Qt::NoButton)
                                      ? Qt::NoButton
                                      : Qt::MouseButtons(button);
    // The global position is worked out from where the widget is now. A picture that an earlier
    // event moved therefore changes which screen point the same `at` means.
    QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// A button is three pictures, for the normal, over and pressed looks; the one at x = 0 shows and
// the others wait one width to the right. The test walks through the looks, then checks repeated
// clicks, leaving a button, and the menu button.
TEST(MainWindowPlayback, ThreeStateButtonMovesAndActions) {
    Window w;
    PlayerPanel& wiring = w.form.Playback();
    QMenu& mainMenu = Part<QMenu>(w.form, "mainMenu");
    // All three offsets are compared with this one width, so it also states that the play pictures
    // are equally wide.
    const int W = w.Picture("play1")->width();
    // Reads the positions at the time of the call, so it can be used again after the pictures have
    // moved.
    auto lefts = [&] { return QList<int>{w.Picture("play1")->x(), w.Picture("play2")->x(), w.Picture("play3")->x()}; };
    EXPECT_EQ(wiring.playButton->Showing(), SkinButton::Look::Normal);

    struct Step {
        QWidget* to;
        QEvent::Type type;
        SkinButton::Look look;
    };
    // Hover, press, release (reported to the pressed picture, also outside the button).
    const Step steps[] = {
        {w.Picture("play1"), QEvent::MouseMove, SkinButton::Look::Over},
        {w.Picture("play2"), QEvent::MouseButtonPress, SkinButton::Look::Pressed},
        {w.Picture("play2"), QEvent::MouseButtonRelease, SkinButton::Look::Normal},
    };
    // The same steps run before and after a play: the looks must change alike in both rounds,
    // while the command appears in the second one alone.
    for (bool played : {false, true}) {
        if (played) w.Play();
        // Drops what the play just logged, so that the exact comparison below sees the button's
        // own commands.
        w.log->clear();
        for (const Step& s : steps) {
            // The release at (500, 500) lies outside the button, which is why the look ends as
            // Normal and not Over. The action still runs once, and with the right button as well.
            Send(s.to, s.type, s.type == QEvent::MouseButtonRelease ? QPoint(500, 500) : QPoint(2, 2),
                 s.type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton);
            EXPECT_EQ(wiring.playButton->Showing(), s.look) << int(s.type);
        }
        // Normal look: the first picture is back at 0 and the other two are parked at W.
        EXPECT_EQ(lefts(), (QList<int>{0, W, W}));
        // The movie is told only while the player shows the player movie.
        EXPECT_EQ(*w.log, played ? QStringList{"cmdPlay=1"} : QStringList{});
    }
    // A release on the button leaves it ready: the next click, with no move
    // between, presses it again. (The pressed picture took the over one's
    // place, so the pointer at (2, 2) of the button is W to the left of it.)
    w.log->clear();
    Send(w.Picture("play1"), QEvent::MouseMove, {2, 2}, Qt::NoButton);
    for (int click = 0; click < 3; ++click) {
        Send(w.Picture("play2"), QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
        // The event goes to the picture that got the press, as Qt's mouse grab would do. That
        // picture now sits at x = W, so its local x of 2 - W is x = 2 in the button, which is
        // inside and leaves the Over look.
        Send(w.Picture("play2"), QEvent::MouseButtonRelease, {2 - W, 2}, Qt::LeftButton);
        EXPECT_EQ(wiring.playButton->Showing(), SkinButton::Look::Over);
    }
    // Three clicks must give three commands; a press that was swallowed for lack of a move in
    // between would lower the count.
    EXPECT_EQ(w.log->count("cmdPlay=1"), 3);

    // Over a button, then straight onto the player: the over picture stays; the
    // window background brings every button back.
    Send(w.Picture("stop1"), QEvent::MouseMove, {1, 1}, Qt::NoButton);
    // Moving onto the player does not reset the button, so the look is still Over until the window
    // picture gets a move.
    Send(w.form.PlayerControl(), QEvent::MouseMove, {1, 1}, Qt::NoButton);
    EXPECT_EQ(wiring.stopButton->Showing(), SkinButton::Look::Over);
    Send(w.Picture("windowPicture"), QEvent::MouseMove, {1, 1}, Qt::NoButton);
    EXPECT_EQ(wiring.stopButton->Showing(), SkinButton::Look::Normal);
    EXPECT_EQ((QList<int>{w.Picture("stop1")->x(), w.Picture("stop2")->x(), w.Picture("stop3")->x()}),
              (QList<int>{0, w.Picture("stop2")->width(), w.Picture("stop3")->width()}));

    // A release after a press that reached the pressed picture directly runs nothing.
    wiring.menuButton->PressedOnOver();
    Send(w.Picture("back3"), QEvent::MouseButtonRelease, {1, 1});
    EXPECT_FALSE(mainMenu.isVisible());
    // The menu button's release opens the main menu below it.
    Send(w.Picture("back1"), QEvent::MouseMove, {1, 1}, Qt::NoButton);
    Send(w.Picture("back2"), QEvent::MouseButtonPress, {1, 1});
    Send(w.Picture("back2"), QEvent::MouseButtonRelease, {1, 1});
    EXPECT_TRUE(mainMenu.isVisible());
    mainMenu.hide();
}

TEST(MainWindowPlayback, PlayStopAndKeysReachTheMovie) {
    Window w;
    w.Play();
    EXPECT_TRUE(w.log->contains("cmdLogo=yes"));
    EXPECT_TRUE(w.log->contains("cmdInfo=yes"));
    w.log->clear();

    // Calls the handler directly, so the result tells whether the key was taken. For space, comma
    // and period the Qt key code equals the character code, so the text built from `k` is what a
    // keyboard would give.
    auto key = [&](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(QChar(k)));
        return w.form.Playback().HandleKey(&press);
    };
    w.form.show();
    w.form.activateWindow();
    // Declared after `w`, so it is destroyed first and takes itself out of the form's children;
    // the other way round the form would delete an object that lives on the stack.
    QLineEdit field(&w.form);
    field.show();
    // Typed into a text field, the keys are text.
    field.setFocus();
    QApplication::processEvents();
    // A hard stop, because the refusals below prove nothing unless the text field really has the
    // focus.
    ASSERT_EQ(QApplication::focusWidget(), &field);
    for (int k : {Qt::Key_Space, Qt::Key_Comma, Qt::Key_Period}) EXPECT_FALSE(key(k));
    EXPECT_TRUE(w.log->isEmpty());

    // With the focus on the player the same three keys are commands: play, skip back and skip
    // forward. A key with no meaning here, such as A, is still reported as not handled.
    w.form.PlayerControl()->setFocus();
    QApplication::processEvents();
    for (int k : {Qt::Key_Space, Qt::Key_Comma, Qt::Key_Period}) EXPECT_TRUE(key(k));
    EXPECT_FALSE(key(Qt::Key_A));
    w.form.findChild<QAction*>("playMenuAction")->trigger();
    w.form.findChild<QAction*>("stopMenuAction")->trigger();
    // The exact list also shows that A added nothing and that the two menu actions send the same
    // commands as the controls, in the order they were triggered.
    EXPECT_EQ(*w.log, (QStringList{"cmdPlay=1", "cmdSkip5bw=1", "cmdSkip5fw=1", "cmdPlay=1", "cmdStop=1"}));
}

// The release position becomes a percentage of the bar's width. The press starts scrubbing and the
// release ends it, first telling the movie the label text and then the seek.
TEST(MainWindowPlayback, ProgressBarFollowsTheMovieAndSeeksOnRelease) {
    Window w;
    // 404 wide makes the sums easy to check: x = 101 is 101 * 100 / 404 = 25. The image is filled
    // because a new QImage has undefined pixels.
    QImage bar(404, 6, QImage::Format_RGB32);
    bar.fill(Qt::green);
    QLabel& timeLabel = Part<QLabel>(w.form, "timeLabel");
    w.Picture("pbaron")->SetImage(bar);
    w.Picture("pbaroff")->SetImage(bar);
    w.Picture("pbarload")->SetImage(bar);

    // Nothing loaded: the timer leaves the label alone.
    timeLabel.setText("before");
    // Called by hand in place of the timer, so the test need not wait for a tick.
    w.form.Playback().UpdateProgress();
    EXPECT_EQ(timeLabel.text(), "before");

    w.Play();
    w.form.Playback().UpdateProgress();
    EXPECT_EQ(timeLabel.text(), "00:00:00 / 00:00:00");

    // The fraction is cut off and the value is not limited to 100: 500 * 100 / 404 is 123.76,
    // which gives "123".
    const struct {
        int x;
        const char* seek;
    } releases[] = {{101, "25"}, {0, "0"}, {500, "123"}};
    for (const auto& r : releases) {
        // Cleared before the press, so the comparison also proves that pressing alone sends no
        // command.
        w.log->clear();
        Send(w.Picture("pbar"), QEvent::MouseButtonPress, {r.x, 2});
        EXPECT_TRUE(w.form.Playback().IsScrubbing());
        Send(w.Picture("pbar"), QEvent::MouseButtonRelease, {r.x, 2});
        EXPECT_FALSE(w.form.Playback().IsScrubbing());
        EXPECT_EQ(*w.log, (QStringList{QString("controls.pctlbl.text=") + r.seek, QString("cmdSeek=") + r.seek}));
    }
}

TEST(MainWindowPlayback, FullScreenOnlyForThePlayerMovieAndBackAgain) {
    Window w;
    w.form.show();
    // Taken after `show()`, so it is the geometry of the visible window, the one that leaving full
    // screen must restore.
    const QRect before = w.form.geometry();
    QWidget& playerPanel = Part<QWidget>(w.form, "playerPanel");
    QAction& toggle = Part<QAction>(w.form, "fullscreenToggle");
    const QRect panel = playerPanel.geometry();
    // Nothing played yet: refused.
    w.form.findChild<QAction*>("fullscreenMenuAction")->trigger();
    EXPECT_FALSE(w.form.IsFullscreen());
    EXPECT_EQ(toggle.text(), "Fullscreen");

    w.Play();
    w.log->clear();
    toggle.trigger();
    ASSERT_TRUE(w.form.IsFullscreen());
    const QSize screen = w.form.screen()->geometry().size();
    // The panel reaches 5 pixels past each screen edge, so both sizes grow by 10. On an 800 by 600
    // screen it is 810 by 610 at (-5, -5), and the movie is told the margin of 5 along with the
    // larger size.
    EXPECT_EQ(playerPanel.geometry(), QRect(-5, -5, screen.width() + 10, screen.height() + 10));
    EXPECT_EQ(w.form.PlayerControl()->geometry(), QRect(QPoint(0, 0), playerPanel.size()));
    EXPECT_EQ(toggle.text(), "Close Fullscreen");
    // An empty mask means the window is not cut to the skin's outline while it fills the screen;
    // the outline must be back afterwards.
    EXPECT_TRUE(w.form.mask().isEmpty());
    EXPECT_EQ(w.form.Playback().fullscreen->SavedWindowRect(), before);
    EXPECT_EQ(*w.log, (QStringList{"cmdMargin=5", QString("cmdWidth=%1").arg(screen.width() + 10),
                                   QString("cmdHeight=%1").arg(screen.height() + 10), "cmdMouse=hide"}));

    w.log->clear();
    // The way out is a command from the movie this time, not the toggle action, and it must undo
    // the same things: window, panel, player, mask and caption.
    w.form.PlayerFSCommand("closefs", "");
    EXPECT_FALSE(w.form.IsFullscreen());
    EXPECT_EQ(w.form.geometry(), before);
    EXPECT_EQ(playerPanel.geometry(), panel);
    EXPECT_EQ(w.form.PlayerControl()->geometry(), QRect(QPoint(0, 0), panel.size()));
    EXPECT_EQ(w.form.mask(), Part<SkinLoader>(w.form, "skinLoader").Outline());
    EXPECT_EQ(toggle.text(), "Fullscreen");
    // The movie gets the panel's own size again and the mouse pointer back; no new margin is sent
    // on the way out.
    EXPECT_EQ(*w.log, (QStringList{QString("cmdWidth=%1").arg(panel.width()),
                                   QString("cmdHeight=%1").arg(panel.height()), "cmdMouse=show"}));
}

// Covers the two ways of toggling that start on the video itself, and the menu request that a
// double click has to cancel.
TEST(MainWindowPlayback, EscAndADoubleClickOnTheVideoToggleFullScreen) {
    Window w;
    w.form.show();
    const QRect before = w.form.geometry();
    QWidget& playerPanel = Part<QWidget>(w.form, "playerPanel");
    QAction& toggle = Part<QAction>(w.form, "fullscreenToggle");
    const QRect panel = playerPanel.geometry();
    const auto key = [&](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        return QApplication::sendEvent(w.form.PlayerControl(), &press) && press.isAccepted();
    };
    w.Play();
    // A click on the video asks for the player menu; a second click in time
    // makes it a double click, which enters full screen instead.
    w.form.Playback().ShowPlayerMenu({10, 10});
    Send(w.form.PlayerControl(), QEvent::MouseButtonDblClick, {10, 10});
    ASSERT_TRUE(w.form.IsFullscreen());
    // The condition is never true, so this simply runs events for longer than the double-click
    // interval. A menu still waiting for its delay would have opened by then.
    WaitFor([] { return false; }, QApplication::doubleClickInterval() + 50);
    EXPECT_FALSE(Part<QMenu>(w.form, "playerMenu").isVisible());
    // Esc leaves full screen and puts the window back.
    EXPECT_EQ(toggle.shortcut(), QKeySequence(Qt::Key_Escape));
    key(Qt::Key_Escape);
    EXPECT_FALSE(w.form.IsFullscreen());
    EXPECT_EQ(w.form.geometry(), before);
    EXPECT_EQ(playerPanel.geometry(), panel);
    EXPECT_EQ(toggle.shortcut(), QKeySequence(Qt::Key_F));
    // Outside full screen Esc is left to others.
    w.log->clear();
    key(Qt::Key_Escape);
    EXPECT_FALSE(w.form.IsFullscreen());
    EXPECT_TRUE(w.log->isEmpty());
    // A double click in full screen leaves it too.
    Send(w.form.PlayerControl(), QEvent::MouseButtonDblClick, {10, 10});
    ASSERT_TRUE(w.form.IsFullscreen());
    Send(w.form.PlayerControl(), QEvent::MouseButtonDblClick, {10, 10});
    EXPECT_FALSE(w.form.IsFullscreen());
    EXPECT_EQ(w.form.geometry(), before);
}

// The counterpart of the double-click test: the same request with no second click must open the
// menu, after a delay, hence the wait of up to 2 seconds.
TEST(MainWindowPlayback, ASingleClickOnTheVideoStillOpensThePlayerMenu) {
    Window w;
    w.form.show();
    w.Play();
    QMenu& menu = Part<QMenu>(w.form, "playerMenu");
    w.form.Playback().ShowPlayerMenu({10, 10});
    EXPECT_TRUE(WaitFor([&] { return menu.isVisible(); }, 2000));
    // A menu is placed in screen coordinates, so the click point in the player is shifted by the
    // panel's place in the window and the window's place on the screen.
    EXPECT_EQ(menu.pos(), w.form.pos() + Part<QWidget>(w.form, "playerPanel").pos() + QPoint(10, 10));
    menu.hide();
}

// The first skin has a player of 28 by 18, so loading the second one during the clip changes the
// panel size. The player must be resized and the movie told the new width and height, and nothing
// else.
TEST(MainWindowPlayback, ANewSkinDuringAClipTellsTheMovieThePanelSize) {
    Window w;
    SkinFixture other;
    // `replace` changes nothing if the text is not found exactly, so this section must stay in
    // step with the one in the fixture.
    other.ini.replace("[player]\nleft=2\ntop=2\nwidth=30\nheight=20", "[player]\nleft=3\ntop=2\nwidth=28\nheight=18");
    ASSERT_TRUE(other.Write(w.home.File("skins/other.tsz")));
    w.form.LoadSkin(w.home.File("skins/other.tsz"));
    w.Play();
    w.log->clear();
    w.form.LoadSkin(w.home.File("skins/metal.tsz"));
    const QSize panel = Part<QWidget>(w.form, "playerPanel").size();
    EXPECT_EQ(w.form.PlayerControl()->size(), panel);
    EXPECT_EQ(*w.log, (QStringList{QString("cmdWidth=%1").arg(panel.width()), QString("cmdHeight=%1").arg(panel.height())}));
}

// A hover on the window picture is what triggers the correction. The left edge is pulled from -30
// to 0 and the new place is saved; a top of -15 is left as it is.
TEST(MainWindowPlayback, TheBackgroundKeepsTheWindowOnScreenAndRemembersItsPlace) {
    Window w;
    w.form.move(-30, 40);
    Send(w.Picture("windowPicture"), QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_EQ(w.form.pos(), QPoint(0, 40));
    EXPECT_EQ(w.form.Playback().fullscreen->SavedWindowRect().topLeft(), QPoint(0, 40));
    w.form.move(20, -15);
    Send(w.Picture("windowPicture"), QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_EQ(w.form.pos(), QPoint(20, -15));
}

// Folding hides the list and its scroll button, moves the handle and changes the window's shape. A
// second click must restore all of it, down to the same picture.
TEST(MainWindowPlayback, TwoClicksOnTheFoldHandleGiveTheFirstLookBack) {
    Window w;
    const SkinLoader& skins = Part<SkinLoader>(w.form, "skinLoader");
    SkinPicture* picture = w.Picture("windowPicture");
    SkinPicture* handle = w.Picture("foldHandle");
    QWidget& scrollPanel = Part<QWidget>(w.form, "scrollPanel");
    // A copy by value: QImage shares its pixels until one side changes them, so the later folds
    // cannot alter it.
    const QImage first = picture->Image();
    const QRegion outline = w.form.mask();
    const QPoint out = handle->pos();
    emit handle->clicked();
    EXPECT_EQ(skins.listFolded, 1);
    EXPECT_EQ(handle->pos(), QPoint(skins.foldInLeft, skins.foldInTop));
    // `isVisibleTo` is needed because the form is never shown here; `isVisible` would be false for
    // its children in both states.
    EXPECT_FALSE(scrollPanel.isVisibleTo(&w.form));
    EXPECT_FALSE(w.Picture("scrollUpButton")->isVisibleTo(&w.form));
    EXPECT_NE(w.form.mask(), outline);
    // The folded picture is made on this first fold, keyed like the first one.
    EXPECT_EQ(picture->Image().size(), first.size());
    EXPECT_EQ(picture->Image().format(), QImage::Format_ARGB32_Premultiplied);
    emit handle->clicked();
    EXPECT_EQ(skins.listFolded, 0);
    EXPECT_EQ(handle->pos(), out);
    EXPECT_TRUE(scrollPanel.isVisibleTo(&w.form));
    EXPECT_EQ(w.form.mask(), outline);
    EXPECT_EQ(picture->Image(), first);
}

// Flattens a menu into lines for comparison: "-" for a separator, and two more spaces for each
// level of submenu. "0.5x" sits in Speed, which sits in Player, so it comes out with four spaces.
QStringList Captions(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
        out << (a->isSeparator() ? "-" : a->text());
        // The skin and list entries are the program folder's files: only the frame is fixed.
        const QString name = a->menu() ? a->menu()->objectName() : QString();
        if (a->menu() && name != "skinMenu" && name != "mainListFilesMenu") {
            const QStringList inner = Captions(a->menu());
            // The inner call has already indented its own submenus, so adding two spaces here is
            // enough for any depth.
            for (const QString& c : inner) out << "  " + c;
        }
    }
    return out;
}

// Compares both menus entry by entry, so adding, renaming or moving an entry means changing these
// lists too. It then triggers entries to check what they do.
TEST(MainWindowPlayback, MenusInTheirOrder) {
    Window w;
    QMenu& mainMenu = Part<QMenu>(w.form, "mainMenu");
    QMenu& playerMenu = Part<QMenu>(w.form, "playerMenu");
    // No "test" entry: it only emptied the list view.
    EXPECT_EQ(Captions(&mainMenu),
              (QStringList{"Open File...", "Open URL...", "Add URL Wizzard...", "List", "  &New List", "  &Load List",
                           "  List Options...", "  Load Online List...", "  Import Playlist...", "  Export as...",
                           "  Recent", "    (nothing opened yet)", "    -", "    Clear",
                           "  Import web playlist...", "Player", "  Play", "  Stop", "  Next", "  Previous",
                           "  Forward 5 s", "  Back 5 s", "  Next chapter", "  Previous chapter", "  Volume Up",
                           "  Volume Down", "  Mute", "  -", "  Speed", "    0.5x", "    0.75x", "    1x", "    1.25x",
                           "    1.5x", "    2x", "    -", "    Slower", "    Faster", "    Half speed",
                           "    Double speed", "    Normal speed", "  Subtitles", "    Off", "    -",
                           "    Next subtitle", "    Show or hide subtitles", "    Open subtitles...", "  Audio",
                           "    -", "    Next audio track", "  Quality", "    Best", "    1080p", "    720p",
                           "    480p", "  Save frame", "  Always on top", "  -",
                           "  Repeat\tShift+L", "    Off", "    One", "    All", "  Shuffle", "  -", "  Fullscreen",
                           "  Update yt-dlp", "Search ", "-", "Options", "  General Options", "  List Options...", "Skin",
                           "About...", "-", "Exit"}));
    EXPECT_EQ(Captions(&playerMenu), (QStringList{"Keep aspect", "Force 16:9", "Force 4:3", "Smart Stretch", "-",
                                                  "Fullscreen", "&Close Menu"}));

    // Empty until the signal arrives, which tells "no page was asked for" apart from a wrong page.
    std::optional<OptionsPage> page;
    QObject::connect(&w.form.Menus(), &WindowMenus::optionsPageRequested, [&](OptionsPage p) { page = p; });
    for (QAction* a : mainMenu.actions())
        if (a->text() == "About...") a->trigger();
    EXPECT_EQ(page, OptionsPage::About);

    w.Play();
    w.log->clear();
    // Runs in menu order, so the modes come out as 4, 1, 2, 3. The log is filtered below because
    // entering full screen adds commands of its own.
    for (QAction* a : playerMenu.actions()) a->trigger();
    // The modes whatever the player shows; the toggle enters full screen; "Close Menu" does nothing.
    EXPECT_EQ(w.log->filter("cmdMode="), (QStringList{"cmdMode=4", "cmdMode=1", "cmdMode=2", "cmdMode=3"}));
    EXPECT_TRUE(w.form.IsFullscreen());
    // Keep aspect is on only until another mode is chosen.
    EXPECT_FALSE(Part<QAction>(w.form, "keepAspectAction").isChecked());
}

TEST(MainWindowPlayback, TheMenusShowTheKeys) {
    Window w;
    // Pairs an action's object name with the key its menu entry must show, in the form that
    // QKeySequence reads.
    const struct {
        const char* entry;
        const char* key;
    } entries[] = {{"playMenuAction", "Space"},       {"nextMenuAction", "N"},         {"previousMenuAction", "P"},
                   {"forwardMenuAction", "Right"},    {"backMenuAction", "Left"},      {"volumeUpMenuAction", "Up"},
                   {"volumeDownMenuAction", "Down"}, {"muteMenuAction", "M"},         {"fullscreenMenuAction", "F"},
                   {"exitMenuAction", "Ctrl+Q"},      {"fullscreenToggle", "F"},       {"playFileAction", "Return"},
                   {"deleteAction", "Del"}};
    for (const auto& e : entries) {
        QAction& entry = Part<QAction>(w.form, e.entry);
        EXPECT_EQ(entry.shortcut(), QKeySequence(e.key)) << e.entry;
        EXPECT_TRUE(entry.isShortcutVisibleInContextMenu()) << e.entry;
        // With this context Qt triggers the action just when a widget that holds it has the focus,
        // so the entry can show its key without claiming it for the whole window.
        EXPECT_EQ(entry.shortcutContext(), Qt::WidgetShortcut) << e.entry;
    }
}

// A window whose engine is scripted, so the test sees what the keys ask of it.
struct ScriptedWindow : Window {
    // Not owned: the player gets the `unique_ptr`. It stays null until a play makes the engine, so
    // tests check it before use.
    FakeVideo* video = nullptr;
    ScriptedWindow() {
        // Replaces the silent factory set by the base constructor, which works because no engine
        // has been made yet. The lambda keeps `this`, so the object must stay where it is.
        form.PlayerControl()->SetVideoFactory([this] {
            auto made = std::make_unique<FakeVideo>();
            video = made.get();
            return made;
        });
    }
    // A key pressed on whatever has the focus, through the window's event handling.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        // Falls back to the form when nothing has the focus, so the key still reaches the window.
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(to, &press);
    }
};

TEST(MainWindowPlayback, KeysSeekChangeTheVolumeMuteAndToggleFullScreen) {
    ScriptedWindow w;
    w.form.show();
    w.Play();
    ASSERT_NE(w.video, nullptr);
    w.form.activateWindow();
    w.form.PlayerControl()->setFocus();
    QApplication::processEvents();
    // A known start for the sums below: the plain arrows jump 5 seconds and Shift makes it 60.
    // From 30 that gives 35, 95, 90 and 30, and the last jump would be -30 and stops at 0.
    w.video->playhead = 30;
    w.video->calls.clear();
    w.log->clear();
    w.Key(Qt::Key_Right);
    w.Key(Qt::Key_Right, Qt::ShiftModifier);
    w.Key(Qt::Key_Left);
    w.Key(Qt::Key_Left, Qt::ShiftModifier);
    w.Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(w.video->calls, (QStringList{"seek 35", "seek 95", "seek 90", "seek 30", "seek 0"}));
    // Each jump shows where it went, in the player's overlay.
    EXPECT_TRUE(w.log->contains("cmdOsd=0:35 / 1:40")) << w.log->join('|').toStdString();

    // Steps are 5 and may pass 100: Up gives 105, the two 9s go down to 95, 0 goes up to 100 and
    // Down returns to 95. Muting keeps the level, so the second M brings 95 back.
    w.video->calls.clear();
    w.log->clear();
    w.Key(Qt::Key_Up);
    w.Key(Qt::Key_9, Qt::NoModifier, "9");
    w.Key(Qt::Key_9, Qt::NoModifier, "9");
    w.Key(Qt::Key_0, Qt::NoModifier, "0");
    w.Key(Qt::Key_Down);
    w.Key(Qt::Key_M, Qt::NoModifier, "m");
    w.Key(Qt::Key_M, Qt::NoModifier, "m");
    EXPECT_EQ(w.video->calls, (QStringList{"volume 105", "volume 100", "volume 95", "volume 100", "volume 95",
                                           "volume 95 muted", "volume 95"}));
    EXPECT_EQ(w.log->filter("cmdOsd="), (QStringList{"cmdOsd=Volume 105%", "cmdOsd=Volume 100%", "cmdOsd=Volume 95%",
                                                     "cmdOsd=Volume 100%", "cmdOsd=Volume 95%", "cmdOsd=Mute",
                                                     "cmdOsd=Volume 95%"}));
    // The full-screen bar's slider draws from what the movie was told.
    EXPECT_EQ(w.form.PlayerControl()->GetVariable("volume"), "95");

    // f, F11 and Enter on the video toggle full screen; Esc leaves it.
    w.Key(Qt::Key_F, Qt::NoModifier, "f");
    EXPECT_TRUE(w.form.IsFullscreen());
    w.Key(Qt::Key_Escape);
    EXPECT_FALSE(w.form.IsFullscreen());
    w.Key(Qt::Key_F11);
    EXPECT_TRUE(w.form.IsFullscreen());
    // Return toggles full screen when the video has the focus, so the focus is set again after the
    // changes of window state.
    w.form.PlayerControl()->setFocus();
    w.Key(Qt::Key_Return);
    EXPECT_FALSE(w.form.IsFullscreen());

    // Ctrl+Q ends the program in order.
    ASSERT_TRUE(QFile::exists(w.home.File("player.swf")));
    // "\x11" is the control character that a keyboard gives as the text of Ctrl+Q.
    w.Key(Qt::Key_Q, Qt::ControlModifier, "\x11");
    EXPECT_FALSE(QFile::exists(w.home.File("player.swf")));
}

// Two windows in turn use the same home folder: the first changes the settings, the second must
// start with them.
TEST(MainWindowPlayback, VolumeMuteAndAspectAreKeptAcrossStarts) {
    TempHome home;
    {
        MainWindow form({}, home.Dir());
        form.PlayerControl()->SetVideoFactory([] { return std::make_unique<SilentVideo>(); });
        // Eight steps of 5 down from 100 leave 60, the value expected in the file and in the
        // second window.
        form.Playback().StepVolume(-8);
        form.Playback().ToggleMute();
        Part<QAction>(form, "force4x3Action").trigger();
    }
    // Read after the block has closed, so the first window is already destroyed and its settings
    // are written.
    const QByteArray settings = home.Read("settings.ini");
    EXPECT_TRUE(settings.contains("volume=60\nmute=1\nkeepaspect=0\n")) << settings.toStdString();
    home.Write("clip.flv", "not played");  // a file that is there: a missing one never reaches the engine
    MainWindow form({}, home.Dir());
    auto video = std::make_unique<FakeVideo>();
    // Kept before the engine is moved out, since `video` is empty afterwards. The factory can
    // therefore hand out this engine once; a second call would return null.
    FakeVideo* engine = video.get();
    form.PlayerControl()->SetVideoFactory([&video] { return std::move(video); });
    EXPECT_EQ(form.Playback().volume.Level(), 60);
    EXPECT_TRUE(form.Playback().volume.Muted());
    EXPECT_FALSE(Part<QAction>(form, "keepAspectAction").isChecked());
    // The engine made at the first play starts at that volume.
    const auto log = SpyOn(*form.PlayerControl());
    PlayFile(form, home.File("clip.flv"));
    ASSERT_EQ(form.PlayerControl()->Video(), engine);
    // The volume must be the very first call, so that no sound starts at another level.
    EXPECT_EQ(engine->calls.first(), "volume 60 muted");
    EXPECT_TRUE(log->contains("cmdAspect="));
}

}  // namespace

namespace {

// "gone.flv" is never written, so the play fails before the engine is used. The reason appears as
// a label on the player panel and goes away by itself or with the next play that works.
TEST(MainWindowPlayback, AFailedPlaySaysWhyOverThePlayerForAWhileWithoutABox) {
    Window w;
    w.Play("gone.flv");
    QLabel* notice = w.form.Playback().FailureNotice();
    ASSERT_NE(notice, nullptr);
    // `isHidden` looks at the label's own state; the window is not shown in this test, so
    // `isVisible` would be false in any case.
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), "The file " + w.home.File("gone.flv") + " does not exist.");
    EXPECT_EQ(notice->parentWidget(), &Part<QWidget>(w.form, "playerPanel"));
    EXPECT_TRUE(w.form.State().TrackUrl().isEmpty());
    // The extra 5 seconds allow for a slow machine; the wait ends as soon as the notice is hidden.
    EXPECT_TRUE(WaitFor([&] { return notice->isHidden(); }, PlaybackSession::kFailureShowMs + 5000));
    // A new play takes the sentence away at once.
    w.Play("gone.flv");
    EXPECT_FALSE(notice->isHidden());
    w.Play();
    EXPECT_TRUE(notice->isHidden());
}

}  // namespace
