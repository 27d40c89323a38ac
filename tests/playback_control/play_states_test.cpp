#include "app/main_window.h"
#include "playback/player_panel.h"
#include "playback/fake_video.h"
#include "playback/playback_session.h"
#include "player/player.h"
#include "sources/fixture_server.h"
#include "support/process_events_until.h"
#include "support/temp_home.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <functional>
#include <gtest/gtest.h>

// What a play goes through as a user meets it: a double click on a row of the
// list, the skinned buttons, files opened from outside; the engine is a
// scripted fake, so what plays is what the window asked for.
namespace {

using State = PlaybackSession::State;

void Send(QWidget* to, QEvent::Type type, QPoint at = {2, 2}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
                                      ? Qt::MouseButtons(Qt::LeftButton)
                                      : Qt::NoButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

struct Window {
    TempHome home;
    std::unique_ptr<MainWindow> form;
    FakeVideo* video = nullptr;

    // A list of one category and one sub-category with `items` (names "Clip 0" ...).
    explicit Window(const QStringList& items) {
        QByteArray list = "[main]\nname0=Demo\n[Title0]\nname=Clips\nmainid=0\n";
        for (int i = 0; i < items.size(); ++i)
            list += "[URL" + QByteArray::number(i) + "]\nname=Clip " + QByteArray::number(i) +
                    "\ntitelid=0\nurl=" + items[i].toUtf8() + "\n";
        home.Write("data/data.tvr", list);
        form = std::make_unique<MainWindow>(QStringList{}, home.Dir());
        form->PlayerControl()->SetVideoFactory([this] {
            auto engine = std::make_unique<FakeVideo>();
            video = engine.get();
            return engine;
        });
        form->show();
        DoubleClick("plt00");  // the category
        DoubleClick("plt00");  // the sub-category
    }
    QString File(const QString& name) {
        home.Write(name, "FLV");
        return home.File(name);
    }
    void DoubleClick(const char* row) {
        QWidget* picture = &Part<QWidget>(*form, row);
        Send(picture, QEvent::MouseButtonPress);
        Send(picture, QEvent::MouseButtonRelease);
        Send(picture, QEvent::MouseButtonDblClick);
        Send(picture, QEvent::MouseButtonRelease);
    }
    // A click on a skinned button ("play" or "stop"): over it, press, release.
    void Click(const QString& button) {
        Send(&Part<QWidget>(*form, (button + "1").toLatin1()), QEvent::MouseMove);
        QWidget* over = &Part<QWidget>(*form, (button + "2").toLatin1());
        Send(over, QEvent::MouseButtonPress);
        Send(over, QEvent::MouseButtonRelease, {2 - over->width(), 2});
    }
    PlaybackSession& Session() { return form->Playback().playSession; }
    const PlaybackState& State_() { return form->State(); }
    bool Until(const std::function<bool()>& done, int ms = 3000) { return ProcessEventsUntil(done, ms); }
    // The clip playing ends, as the movie tells it.
    void End() {
        video->Report("playing");
        form->PlayerFSCommand("end", "true");
        QApplication::processEvents();
    }
};

TEST(PlayStates, AFailedItemInAListMovesOnAfterItsSentenceOnlyWithSkipToNext) {
    for (const bool skipToNext : {true, false}) {
        SCOPED_TRACE(skipToNext ? "Skip to next on" : "Skip to next off");
        TempHome files;
        files.Write("two.flv", "FLV");
        Window w({files.File("gone.flv"), files.File("two.flv")});
        w.form->State().SetPlayNextFile(skipToNext);
        w.DoubleClick("plt00");
        QLabel* notice = w.form->Playback().FailureNotice();
        ASSERT_NE(notice, nullptr);
        EXPECT_FALSE(notice->isHidden());
        EXPECT_EQ(notice->text(), "The file " + files.File("gone.flv") + " does not exist.");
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
    ASSERT_TRUE(w.Until([&] { return site.HeldCount() == 1; }));
    QLabel* loading = w.form->Playback().LoadingNotice();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->isHidden());
    EXPECT_EQ(loading->text(), "Loading Clip 0...");
    EXPECT_TRUE(time.text().isEmpty());
    EXPECT_EQ(w.State_().PlayStatus(), PlaybackState::Status::Playing);
    w.Click("stop");
    EXPECT_EQ(w.Session().CurrentState(), State::Stopped);
    EXPECT_EQ(w.State_().PlayStatus(), PlaybackState::Status::Stopped);
    EXPECT_TRUE(loading->isHidden());
    site.Release();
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
    w.video->calls.clear();
    w.Click("play");
    EXPECT_EQ(w.video->calls, QStringList{"play"});
}

TEST(PlayStates, SeveralFilesOpenedAtOnceGoOnOneAfterTheOther) {
    Window w({});
    const QStringList files{w.File("a.flv"), w.File("b.flv"), w.File("c.flv")};
    w.form->OpenRequests(files);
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

}  // namespace
