/*
 * Drives a whole MainWindow with synthetic mouse and key events and checks what a play does to the
 * session, the notices, the saved state and the engine's call log. Window writes a small list into
 * a temporary home, builds the form on it, installs the fake engine and opens the category and the
 * sub-category, so that the items are the rows a test then double-clicks. After that a test waits
 * through Until, which runs the event loop, and takes the movie's part with End. The raw `video`
 * pointer is null until the player has asked the factory for an engine, so it can be used only
 * after that.
 */
#include "app/main_window.h"
#include "playback/player_panel.h"
#include "playback/fake_video.h"
#include "playback/playback_session.h"
#include "player/player.h"
#include "sources/fixture_server.h"
#include "support/process_events_until.h"
#include "support/temp_home.h"
#include "support/window_parts.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

// What a play goes through as a user meets it: a double click on a row of the
// list, the skinned buttons, files opened from outside; the engine is a
// scripted fake, so what plays is what the window asked for.
namespace {

using State = PlaybackSession::State;

// Delivers one mouse event straight to the widget and returns when its handlers have run, so a
// caller can check the outcome on the next line. As Qt defines it, the held buttons are those down
// after the event: a press or double click includes the left one, while a release names it as the
// cause but no longer holds it.
void Send(QWidget* to, QEvent::Type type, QPoint at = {2, 2}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
                                      ? Qt::MouseButtons(Qt::LeftButton)
                                      : Qt::NoButton;
    // A move is caused by no button, so it must not carry the left one, or it would pass for a
    // drag.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// `home` is declared before `form`, so the form is destroyed first and its directory is still
// there while it shuts down.
struct Window {
    TempHome home;
    std::unique_ptr<MainWindow> form;
    FakeVideo* video = nullptr;

    // A list of one category and one sub-category with `items` (names "Clip 0" ...).
    explicit Window(const QStringList& items) {
        // For the items {x, y} the text goes on with "[URL0] name=Clip 0 titelid=0 url=x" and then
        // "[URL1] name=Clip 1 titelid=0 url=y", one field to a line. Every item carries titelid 0,
        // so all of them fall under the one sub-category, Title0.
        QByteArray list = "[main]\nname0=Demo\n[Title0]\nname=Clips\nmainid=0\n";
        for (int i = 0; i < items.size(); ++i)
            list += "[URL" + QByteArray::number(i) + "]\nname=Clip " + QByteArray::number(i) +
                    "\ntitelid=0\nurl=" + items[i].toUtf8() + "\n";
        home.Write("data/data.tvr", list);
        // The form is given the directory just filled, so the list has to be on disk before this
        // point.
        form = std::make_unique<MainWindow>(QStringList{}, home.Dir());
        // The player owns the engine it gets here; `video` merely looks at it. Each further call
        // of the factory makes `video` point to the newer engine. It is set before any row is
        // opened, so no play can begin without the fake.
        form->PlayerControl()->SetVideoFactory([this] {
            auto engine = std::make_unique<FakeVideo>();
            video = engine.get();
            return engine;
        });
        form->show();
        // The same row name serves twice because the list is refilled: after the first double
        // click "plt00" stands for the sub-category, after the second for the first item.
        DoubleClick("plt00");  // the category
        DoubleClick("plt00");  // the sub-category
    }
    QString File(const QString& name) {
        home.Write(name, "FLV");
        return home.File(name);
    }
    // Sends the four events a real double click consists of, since Qt delivers the second press as
    // MouseButtonDblClick. The row's widget is looked up once, so it has to outlive all four.
    void DoubleClick(const char* row) {
        QWidget* picture = &Part<QWidget>(*form, row);
        Send(picture, QEvent::MouseButtonPress);
        Send(picture, QEvent::MouseButtonRelease);
        Send(picture, QEvent::MouseButtonDblClick);
        Send(picture, QEvent::MouseButtonRelease);
    }
    // A click on a skinned button ("play" or "stop"): over it, press, release.
    void Click(const QString& button) {
        // The pointer first moves over picture "1" of the button, and the press then goes to
        // picture "2": "play1", then "play2" for the play button.
        Send(&Part<QWidget>(*form, (button + "1").toLatin1()), QEvent::MouseMove);
        QWidget* over = &Part<QWidget>(*form, (button + "2").toLatin1());
        Send(over, QEvent::MouseButtonPress);
        // The release is given in the coordinates of the picture that was pressed: for one 30
        // pixels wide, x is 2 - 30 = -28, left of its edge. The tests expect the click to count
        // all the same.
        Send(over, QEvent::MouseButtonRelease, {2 - over->width(), 2});
    }
    PlaybackSession& Session() { return form->Playback().playSession; }
    const PlaybackState& State_() { return form->State(); }
    bool Until(const std::function<bool()>& done, int ms = 3000) { return ProcessEventsUntil(done, ms); }
    // The clip playing ends, as the movie tells it.
    void End() {
        // The engine has to report playing first, so that the end belongs to a clip that did play;
        // an "end" for one that never started is not taken as an end. The last call runs whatever
        // the command left in the event queue.
        video->Report("playing");
        form->PlayerFSCommand("end", "true");
        QApplication::processEvents();
    }
    // A key pressed in the window.
    void Key(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        // Keys go where a real keyboard would send them, to the widget with the focus, and to the
        // form itself when none has it.
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), &press);
    }
};

// Files "0.flv", "1.flv", ... for a list of `count` items.
QStringList Clips(TempHome& files, int count) {
    QStringList clips;
    for (int i = 0; i < count; ++i) {
        files.Write(QStringLiteral("%1.flv").arg(i), "FLV");
        clips << files.File(QStringLiteral("%1.flv").arg(i));
    }
    return clips;
}

TEST(PlayStates, AFailedItemInAListMovesOnAfterItsSentenceOnlyWithSkipToNext) {
    for (const bool skipToNext : {true, false}) {
        SCOPED_TRACE(skipToNext ? "Skip to next on" : "Skip to next off");
        TempHome files;
        files.Write("two.flv", "FLV");
        // "gone.flv" is never written, so item 0 fails, while item 1 exists and could play.
        Window w({files.File("gone.flv"), files.File("two.flv")});
        w.form->State().SetPlayNextFile(skipToNext);
        w.DoubleClick("plt00");
        QLabel* notice = w.form->Playback().FailureNotice();
        ASSERT_NE(notice, nullptr);
        EXPECT_FALSE(notice->isHidden());
        EXPECT_EQ(notice->text(), "The file " + files.File("gone.flv") + " does not exist.");
        // The result is ignored on purpose. With the setting on, the wait ends as soon as the
        // second file is the track; with it off, the condition should stay false and the wait runs
        // out 700 ms after the notice's time, long enough to show that nothing follows.
        w.Until([&] { return w.State_().TrackUrl() == files.File("two.flv"); },
                PlaybackSession::kFailureShowMs + (skipToNext ? 5000 : 700));
        EXPECT_TRUE(notice->isHidden());
        if (skipToNext) {
            EXPECT_EQ(w.State_().TrackUrl(), files.File("two.flv"));
            EXPECT_EQ(w.form->Model().playingItem, 1);
        } else {
            EXPECT_TRUE(w.State_().TrackUrl().isEmpty());
            EXPECT_EQ(w.Session().CurrentState(), State::Stopped);
        }
    }
}

TEST(PlayStates, AFailedLastItemEndsStoppedAfterItsSentence) {
    TempHome files;
    Window w({files.File("gone.flv")});
    w.DoubleClick("plt00");
    // A missing file fails within the double click itself, so there is no wait before this check.
    ASSERT_EQ(w.Session().CurrentState(), State::Failed);
    ASSERT_TRUE(w.Until([&] { return w.Session().CurrentState() == State::Stopped; },
                        PlaybackSession::kFailureShowMs + 5000));
    EXPECT_EQ(w.State_().PlayStatus(), PlaybackState::Status::Stopped);
    // Nothing of the movie's own giving up stays on screen.
    EXPECT_EQ(w.form->PlayerControl()->RunningMovie(), nullptr);
    EXPECT_TRUE(w.form->Playback().FailureNotice()->isHidden());
}

TEST(PlayStates, WhileAPageIsReadThePanelSaysSoAndStopCallsItOff) {
    FixtureServer site;
    site.Route("/page", FixtureServer::Response{.contentType = "video/x-flv", .body = "FLV", .held = true});
    Window w({site.Url("/page")});
    QLabel& time = Part<QLabel>(*w.form, "timeLabel");
    time.setText("1:23 / 4:56");  // what the last play left
    w.DoubleClick("plt00");
    // Once the server holds the request, the play is surely between asking and being answered,
    // which is the moment the panel is checked in.
    ASSERT_TRUE(w.Until([&] { return site.HeldCount() == 1; }));
    QLabel* loading = w.form->Playback().LoadingNotice();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->isHidden());
    EXPECT_EQ(loading->text(), "Loading Clip 0...");
    EXPECT_TRUE(time.text().isEmpty());
    // The play status already says Playing while the page is being read.
    EXPECT_EQ(w.State_().PlayStatus(), PlaybackState::Status::Playing);
    w.Click("stop");
    EXPECT_EQ(w.Session().CurrentState(), State::Stopped);
    EXPECT_EQ(w.State_().PlayStatus(), PlaybackState::Status::Stopped);
    EXPECT_TRUE(loading->isHidden());
    site.Release();
    // The condition is never true, so this just runs the event loop for 300 ms and gives the
    // released answer time to arrive.
    w.Until([] { return false; }, 300);
    EXPECT_FALSE(w.Session().Loaded());  // its answer never loads
    EXPECT_EQ(w.form->PlayerControl()->RunningMovie(), nullptr);
}

TEST(PlayStates, AfterTheEndOnePlayPlaysAgain) {
    TempHome files;
    files.Write("one.flv", "FLV");
    Window w({files.File("one.flv")});
    w.DoubleClick("plt00");
    ASSERT_TRUE(w.Session().Loaded());
    w.End();
    ASSERT_EQ(w.Session().CurrentState(), State::Ended);
    // Emptying the log leaves only what the button causes. A single "play" with no "load" shows
    // that the file already open is used again.
    w.video->calls.clear();
    w.Click("play");
    EXPECT_EQ(w.video->calls, QStringList{"play"});
}

TEST(PlayStates, SeveralFilesOpenedAtOnceGoOnOneAfterTheOther) {
    Window w({});
    const QStringList files{w.File("a.flv"), w.File("b.flv"), w.File("c.flv")};
    w.form->OpenRequests(files);
    // Of the files opened together the first is the track at once, without the event loop; the
    // other two wait behind it.
    ASSERT_EQ(w.State_().TrackUrl(), files[0]);
    EXPECT_TRUE(w.Session().CanGoNext());
    for (int next = 1; next < files.size(); ++next) {
        w.End();
        ASSERT_TRUE(w.Until([&] { return w.State_().TrackUrl() == files[next]; })) << next;
    }
    EXPECT_FALSE(w.Session().CanGoNext());
    w.End();
    EXPECT_EQ(w.Session().CurrentState(), State::Ended);
}

TEST(PlayStates, RepeatChosenInThePlayerMenuDecidesWhatEachEndPlays) {
    // From item 0, Off plays 1 and 2 and then stays at 2, which makes three loads with the first
    // play. One stays at 0 and replays it three times from a single load. All goes 1, 2 and back
    // to 0, so a fourth load is needed.
    const struct {
        const char* entry;
        QList<int> playingAfterEnds;  // the list's playing item after each of three ends
        int loads;                    // files loaded in all
        int replays;                  // ends after which the same file played again
        bool ended;                   // the list stopped after the last end
    } cases[] = {
        {"repeatOffAction", {1, 2, 2}, 3, 0, true},
        {"repeatOneAction", {0, 0, 0}, 1, 3, false},
        {"repeatAllAction", {1, 2, 0}, 4, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        TempHome files;
        Window w(Clips(files, 3));
        Part<QAction>(*w.form, c.entry).trigger();
        EXPECT_TRUE(Part<QAction>(*w.form, c.entry).isChecked());
        w.DoubleClick("plt00");
        ASSERT_TRUE(w.form->Playback().playSession.Loaded());
        QList<int> playing;
        int replays = 0;
        for (int end = 0; end < 3; ++end) {
            // Marks where the log stood, so that `asked` holds only the calls this one end caused.
            const qsizetype before = w.video->calls.size();
            w.End();
            const QStringList asked = w.video->calls.mid(before);
            // A replay is a "play" with no call that names the files' directory; a "load" would
            // name it.
            if (asked.contains("play") && asked.filter(files.Dir()).isEmpty()) ++replays;
            playing << w.form->Model().playingItem;
        }
        EXPECT_EQ(playing, c.playingAfterEnds);
        EXPECT_EQ(w.video->calls.filter("load " + files.Dir()).size(), c.loads);
        EXPECT_EQ(replays, c.replays);
        // Repeat One leaves the end behind as soon as the engine plays again.
        if (c.replays > 0) w.video->Report("playing");
        EXPECT_EQ(w.form->Playback().playSession.CurrentState() == State::Ended, c.ended);
    }
}

TEST(PlayStates, ShuffleFromItsKeyPlaysEveryItemOnceBeforeAnyAgainAndIsKept) {
    TempHome files;
    const QStringList clips = Clips(files, 5);
    QList<int> played;
    Window w(clips);
    {
        // Shift+L twice: Repeat One, then All; r: Shuffle. The menu shows them.
        w.Key(Qt::Key_L, Qt::ShiftModifier, "L");
        EXPECT_EQ(w.State_().Repeat(), RepeatMode::One);
        w.Key(Qt::Key_L, Qt::ShiftModifier, "L");
        w.Key(Qt::Key_R, Qt::NoModifier, "r");
        EXPECT_EQ(w.State_().Repeat(), RepeatMode::All);
        EXPECT_TRUE(Part<QAction>(*w.form, "repeatAllAction").isChecked());
        EXPECT_TRUE(Part<QAction>(*w.form, "shuffleMenuAction").isChecked());
        w.DoubleClick("plt02");
        played << w.form->Model().playingItem;
        // Five ends after the double click give six entries: the whole first round of five and the
        // first item of the second.
        for (int end = 0; end < 5; ++end) {
            w.End();
            played << w.form->Model().playingItem;
        }
    }
    // Kept for the next run.
    w.form.reset();
    EXPECT_TRUE(w.home.Read("settings.ini").contains("repeat=all\nshuffle=1\n"));
    MainWindow again(QStringList{}, w.home.Dir());
    EXPECT_EQ(again.State().Repeat(), RepeatMode::All);
    EXPECT_TRUE(again.State().Shuffle());
    ASSERT_EQ(played.size(), 6);
    // The round starts where the user double-clicked and holds each item once;
    // the next one begins with another than the round's last.
    EXPECT_EQ(played[0], 2);
    // Sorting a copy lets any order pass as long as nothing is missing or doubled: 2, 4, 0, 3, 1
    // becomes 0, 1, 2, 3, 4.
    QList<int> round = played.mid(0, 5);
    std::sort(round.begin(), round.end());
    EXPECT_EQ(round, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_NE(played[5], played[4]);
    // An index of -1, for no item of the list, would also differ from the last one, so it is ruled
    // out here.
    EXPECT_GE(played[5], 0);
}

TEST(PlayStates, TheSeekSliderTellsScreenReadersWhereTheVideoIsAndTakesAValue) {
    TempHome files;
    Window w(Clips(files, 1));
    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(&Part<QWidget>(*w.form, "progressPanel"));
    ASSERT_NE(slider, nullptr);
    QAccessibleValueInterface* value = slider->valueInterface();
    QStringList children;
    // The children's names serve the message of the next check, to tell what the panel held if it
    // offers no value.
    for (QObject* child : Part<QWidget>(*w.form, "progressPanel").children()) children << child->objectName();
    ASSERT_NE(value, nullptr) << slider->role() << " " << slider->text(QAccessible::Name).toStdString() << " "
                              << children.join(',').toStdString();
    // Nothing plays: nothing to tell.
    EXPECT_EQ(value->currentValue().toDouble(), 0);
    EXPECT_EQ(value->maximumValue().toDouble(), 0);
    w.DoubleClick("plt00");
    w.video->Report("playing");
    // Position and length are set on the fake without any event, so the accessible values below
    // must be fetched from the engine when asked for. 100 seconds read as 1:40.
    w.video->playhead = 25;
    w.video->total = 100;
    EXPECT_EQ(value->currentValue().toDouble(), 25);
    EXPECT_EQ(value->minimumValue().toDouble(), 0);
    EXPECT_EQ(value->maximumValue().toDouble(), 100);
    EXPECT_EQ(slider->text(QAccessible::Value), "0:25 of 1:40");
    // Setting the value through the accessible interface has to reach the engine as a seek to that
    // second, before the call returns.
    value->setCurrentValue(60.0);
    EXPECT_EQ(w.video->calls.last(), "seek 60");
}

}  // namespace
