// The comforts of watching as a user reaches them: keys pressed in the window
// and menu entries chosen while a real clip plays on libmpv (a clip with
// chapters, two sound tracks and subtitle files beside it).
#include "app/main_window.h"
#include "playback/player_panel.h"
#include "player/mpv/mpv_video_component.h"
#include "player/loopback_server.h"
#include "player/test_clips.h"
#include "skin/skin_picture.h"
#include "sources/fixture_server.h"
#include "support/search_path.h"
#include "playback_control/spy_movie.h"
#include "support/temp_home.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// 30 s at 320x180 in three named chapters (from 0, 2 and 4 s), with an English
// ("Main") and a German ("Kommentar") sound track. Long enough to outlast a
// test on a loaded machine: its tracks go when it ends. Empty without ffmpeg.
QByteArray MakeChapteredClip() {
    // Each failure on the way returns an empty array, which the tests take as the sign to skip.
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) return {};
    QTemporaryDir dir;
    QFile meta(dir.filePath("meta.txt"));
    if (!meta.open(QIODevice::WriteOnly)) return {};
    meta.write(";FFMETADATA1\n");
    const char* titles[] = {"Opening", "Middle part", "Closing"};
    // Times are in milliseconds because of the 1/1000 time base. For i = 1 this writes 2000 to
    // 4000; the last chapter is stretched from 4000 to 30000 so that the chapters cover the whole
    // clip.
    for (int i = 0; i < 3; ++i)
        meta.write(QStringLiteral("[CHAPTER]\nTIMEBASE=1/1000\nSTART=%1\nEND=%2\ntitle=%3\n")
                       .arg(i * 2000).arg(i == 2 ? 30000 : i * 2000 + 2000).arg(titles[i]).toUtf8());
    meta.close();
    const QString out = dir.filePath("clip.mkv");
    QProcess ffmpeg;
    // Inputs count from 0: the picture, the 440 Hz tone, the 880 Hz tone, then the metadata file,
    // which is why -map_chapters takes 3. At 25 frames a second, -g 25 puts a key frame at least
    // every second, so seeks have a near point to land on.
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x180:rate=25:duration=30",
                            "-f", "lavfi", "-i", "sine=frequency=440:duration=30", "-f", "lavfi", "-i",
                            "sine=frequency=880:duration=30", "-i", meta.fileName(), "-map", "0:v", "-map", "1:a",
                            "-map", "2:a", "-map_chapters", "3", "-c:v", "mpeg4", "-g", "25", "-c:a", "mp2",
                            "-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=Main",
                            "-metadata:s:a:1", "language=deu", "-metadata:s:a:1", "title=Kommentar", out});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return {};
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Encoded on the first call and then shared by the tests of this process. A failed attempt is kept
// too, so later tests skip at once instead of trying again.
const QByteArray& ChapteredClip() {
    static const QByteArray clip = MakeChapteredClip();
    return clip;
}

// The user's own folders point into the test's: a saved frame lands there.
struct TempUserFolders {
    QTemporaryDir dir;
    // These initializers run before the constructor body, so they hold the values from before the
    // overwriting below.
    QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME"), lang = qgetenv("LANG"),
               all = qgetenv("LC_ALL"), messages = qgetenv("LC_MESSAGES");
    // No language of the user's: subtitles without one come first.
    TempUserFolders() {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        qputenv("LANG", "C.UTF-8");
        // LC_ALL and LC_MESSAGES outrank LANG when the message language is looked up; left empty
        // they count as not set, and the C.UTF-8 above decides.
        qputenv("LC_ALL", "");
        qputenv("LC_MESSAGES", "");
    }
    ~TempUserFolders() {
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);
        qputenv("LANG", lang);
        qputenv("LC_ALL", all);
        qputenv("LC_MESSAGES", messages);
    }
};

// Member order matters. The folders come first, so the environment is redirected before a window
// exists, and since members are destroyed in reverse, the window goes while its home directory and
// the redirected environment are still there.
struct Watching {
    TempUserFolders folders;
    TempHome home;
    std::unique_ptr<MainWindow> form;
    std::shared_ptr<QStringList> log;

    // Plays `address` (a file of `home` or a loopback address) by a double click on its row.
    void Play(const QString& address, bool muted = false) {
        // Three nested levels tied together by index: the group "Demo" (0), the title "Clips" with
        // mainid 0, and the item "Clip" with titelid 0. Both files are written before the window
        // is made, so they are in place when it starts.
        home.Write("data/data.tvr", "[main]\nname0=Demo\n[Title0]\nname=Clips\nmainid=0\n[URL0]\nname=Clip\ntitelid=0\nurl=" +
                                        address.toUtf8() + "\n");
        // The watching controls, not the intro, are what these tests are about.
        home.Write("settings.ini", muted ? "[main]\nlogo=0\nmute=1\n" : "[main]\nlogo=0\n");
        form = std::make_unique<MainWindow>(QStringList{}, home.Dir());
        // The null audio output lets sound tracks be decoded and switched on a machine without a
        // sound device.
        form->PlayerControl()->SetVideoFactory([] { return CreateMpvVideoComponent({.audioOutput = "null"}); });
        // Installed before the row is opened, so that the log has the first load as well.
        log = SpyOn(*form->PlayerControl());
        form->show();
        ListBrowser& rows = Part<ListBrowser>(*form, "listBrowser");
        // Each pass opens the top row: first the group, then the title, and on the third pass the
        // item itself, which starts playback.
        for (int level = 0; level < 3; ++level) rows.OpenRowOf(rows.rowImages[0]);
        ASSERT_TRUE(WaitFor([&] { return PlaySession().CurrentState() == PlaybackSession::State::Playing; }, 15000));
        form->activateWindow();
        form->PlayerControl()->setFocus();
    }
    PlaybackSession& PlaySession() { return form->Playback().playSession; }
    VideoComponent& Video() { return *form->PlayerControl()->Video(); }
    // A key pressed in the window, where the video has the focus.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        // sendEvent delivers at once and does not take ownership, so the events can live on the
        // stack. When Press returns, the key's handlers have run, but what the engine does in
        // answer may come later, so the tests wait for that.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(form->PlayerControl(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(form->PlayerControl(), &release);
    }
    QAction& Entry(const char* name) { return Part<QAction>(*form, name); }
    // Searches the whole log for an exact entry, not just the newest one. A message already shown
    // earlier in the same test would therefore match at once, so give each step a text of its own.
    bool Said(const QString& text) {
        return WaitFor([&] { return log->contains("cmdOsd=" + text); }, 5000);
    }
    // Titles keep the engine's track order. With selectedOnly, an empty list means that no track
    // of this kind is on.
    QStringList Tracks(StreamTrack::Kind kind, bool selectedOnly = false) {
        QStringList names;
        for (const StreamTrack& t : Video().Tracks())
            if (t.kind == kind && (!selectedOnly || t.selected)) names << t.title;
        return names;
    }
};

TEST(WatchingWindow, SpeedKeysAndMenuReachTheEngineAndTheScreen) {
    if (ChapteredClip().isEmpty()) GTEST_SKIP() << "ffmpeg is needed to make the clip";
    Watching w;
    w.home.Write("clip.mkv", ChapteredClip());
    w.Play(w.home.File("clip.mkv"));
    // The rows build on each other, so their order is part of the test: 1 x 1.1 = 1.1, x 2 = 2.2,
    // x 0.9 = 1.98, / 2 = 0.99, and Backspace goes back to 1.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        double speed;
        const char* said;
    } steps[] = {
        {Qt::Key_BracketRight, Qt::NoModifier, 1.1, "Speed 1.1x"},
        {Qt::Key_BraceRight, Qt::ShiftModifier, 2.2, "Speed 2.2x"},
        {Qt::Key_BracketLeft, Qt::NoModifier, 1.98, "Speed 1.98x"},
        {Qt::Key_BraceLeft, Qt::ShiftModifier, 0.99, "Speed 0.99x"},
        {Qt::Key_Backspace, Qt::NoModifier, 1, "Speed 1x"},
    };
    for (const auto& s : steps) {
        w.Press(s.key, s.modifiers);
        // Compared loosely because products such as 1.1 x 2 x 0.9 are not exact in floating point.
        EXPECT_TRUE(WaitFor([&] { return qFuzzyCompare(w.Video().Speed(), s.speed); }, 5000)) << s.said;
        EXPECT_TRUE(w.Said(s.said)) << s.said;
    }
    w.Entry("speed150Action").trigger();
    ASSERT_TRUE(WaitFor([&] { return qFuzzyCompare(w.Video().Speed(), 1.5); }, 5000));
    EXPECT_DOUBLE_EQ(w.PlaySession().Speed(), 1.5);
    QMenu& speeds = Part<QMenu>(*w.form, "speedMenu");
    // The menu is never opened here; emitting the signal by hand runs whatever is connected to its
    // opening, without a popup that would wait for input.
    emit speeds.aboutToShow();
    EXPECT_TRUE(w.Entry("speed150Action").isChecked());
    EXPECT_FALSE(w.Entry("speed100Action").isChecked());
    EXPECT_EQ(w.Entry("fasterMenuAction").shortcut(), QKeySequence("]"));
    // Kept for the next run.
    w.form->close();
    // The window is destroyed before the file is read, so whatever it saves on closing is already
    // written. The line break in the expected text keeps a value such as 1.55 from matching.
    w.form.reset();
    EXPECT_TRUE(w.home.Read("settings.ini").contains("speed=1.5\n")) << w.home.Read("settings.ini").toStdString();
}

// Two of the three subtitle files share the clip's base name and must be found; "other.srt" is
// there to prove that a neighbour with another name is left out.
TEST(WatchingWindow, SubtitlesBesideTheFileAndTheSoundTracksGoRoundByKeyAndMenu) {
    if (ChapteredClip().isEmpty()) GTEST_SKIP() << "ffmpeg is needed to make the clip";
    Watching w;
    w.home.Write("clip.mkv", ChapteredClip());
    w.home.Write("clip.srt", "1\n00:00:00,000 --> 00:00:06,000\nHello there\n");
    w.home.Write("clip.de.srt", "1\n00:00:00,000 --> 00:00:06,000\nHallo\n");
    w.home.Write("other.srt", "1\n00:00:00,000 --> 00:00:06,000\nNot this\n");
    w.Play(w.home.File("clip.mkv"));
    using Kind = StreamTrack::Kind;
    // The full list must be in before the first key press, since the round that J makes depends on
    // which tracks exist.
    ASSERT_TRUE(WaitFor([&] { return w.Tracks(Kind::Subtitle).size() == 2; }, 5000)) << w.Tracks(Kind::Subtitle).join('|').toStdString();
    // Without a language of the user's, the one without a language shows first.
    EXPECT_TRUE(WaitFor([&] { return w.Tracks(Kind::Subtitle, true) == QStringList{"clip.srt"}; }, 5000));
    w.Press(Qt::Key_J, Qt::NoModifier, "j");
    EXPECT_TRUE(WaitFor([&] { return w.Tracks(Kind::Subtitle, true) == QStringList{"clip.de.srt"}; }, 5000));
    // The "de" comes from the file name, as nothing inside the subtitle file names a language.
    EXPECT_TRUE(w.Said("Subtitles: clip.de.srt (de)"));
    w.Press(Qt::Key_J, Qt::NoModifier, "j");
    // After the last track the round passes through "off" before it would start again, so two
    // presses from clip.srt leave nothing selected.
    EXPECT_TRUE(WaitFor([&] { return w.Tracks(Kind::Subtitle, true).isEmpty(); }, 5000));
    EXPECT_TRUE(w.Said("Subtitles: off"));
    w.Press(Qt::Key_V, Qt::NoModifier, "v");
    // Visibility is a switch apart from the choice of track: V changes it although J has already
    // turned the tracks off.
    EXPECT_TRUE(WaitFor([&] { return !w.Video().SubtitlesVisible(); }, 5000));
    // The menu lists them, with Off, and marks the one on.
    QMenu& subtitles = Part<QMenu>(*w.form, "subtitlesMenu");
    emit subtitles.aboutToShow();
    // No subtitle track is selected at this point, so the checked entry 0 is the one for Off.
    EXPECT_TRUE(w.Entry("subtitleTrack0Action").isChecked());
    // Sound: by language and title, "#" goes to the next.
    ASSERT_EQ(w.Tracks(Kind::Audio), (QStringList{"Main", "Kommentar"}));
    w.Press(Qt::Key_NumberSign, Qt::ShiftModifier, "#");
    EXPECT_TRUE(WaitFor([&] { return w.Tracks(Kind::Audio, true) == QStringList{"Kommentar"}; }, 5000));
    EXPECT_TRUE(w.Said("Audio: Kommentar (deu)"));
    QMenu& audio = Part<QMenu>(*w.form, "audioMenu");
    emit audio.aboutToShow();
    QList<QAction*> entries;
    // Only the checkable entries stand for tracks; others in the same menu are passed over, so the
    // count below is the number of sound tracks.
    for (QAction* a : audio.actions())
        if (a->isCheckable()) entries << a;
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), "Main (eng)");
    EXPECT_TRUE(entries[1]->isChecked());
    entries[0]->trigger();
    EXPECT_TRUE(WaitFor([&] { return w.Tracks(Kind::Audio, true) == QStringList{"Main"}; }, 5000));
}

TEST(WatchingWindow, ChaptersJumpByKeyAndNameThemselvesOnScreenAndOnTheBar) {
    if (ChapteredClip().isEmpty()) GTEST_SKIP() << "ffmpeg is needed to make the clip";
    Watching w;
    w.home.Write("clip.mkv", ChapteredClip());
    w.Play(w.home.File("clip.mkv"));
    // The chapter list arrives from the engine some time after playback starts, and the jumps
    // below need it.
    ASSERT_TRUE(WaitFor([&] { return w.Video().Chapters().size() == 3; }, 5000));
    w.Press(Qt::Key_Right, Qt::ControlModifier);
    // CurrentChapter counts from 0 while the message counts from 1, so index 1 is announced as
    // "Chapter 2". The playhead check shows that the position really moved to the chapter's start
    // at 2 s.
    EXPECT_TRUE(WaitFor([&] { return w.Video().Playhead() >= 2 && w.Video().CurrentChapter() == 1; }, 5000))
        << w.Video().Playhead();
    EXPECT_TRUE(w.Said("Chapter 2: Middle part"));
    w.Press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return w.Video().CurrentChapter() == 2; }, 5000));
    EXPECT_TRUE(w.Said("Chapter 3: Closing"));
    w.Press(Qt::Key_Left, Qt::ControlModifier);
    w.Press(Qt::Key_Left, Qt::ControlModifier);
    // Asks only that the two presses have left the last chapter; either index 0 or 1 will do,
    // because the clip keeps playing meanwhile.
    EXPECT_TRUE(WaitFor([&] { return w.Video().CurrentChapter() <= 1; }, 5000));
    // The bar's tooltip names the chapter under the pointer.
    QWidget& bar = Part<QWidget>(*w.form, "pbar");
    // The bar's length is taken from the skin's picture, so the test holds for other widths. Nine
    // tenths along is 27 s of 30, well inside "Closing", which starts at 4 s; on a 400-pixel bar
    // that is x = 360.
    const int length = Part<SkinPicture>(*w.form, "pbaron").Image().width();
    ASSERT_GT(length, 0);
    const QPointF at(length * 0.9, 2);
    // A move with no button down is plain hovering, so this does not drag or seek.
    QMouseEvent move(QEvent::MouseMove, at, bar.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    EXPECT_EQ(bar.toolTip(), "Closing");
}

TEST(WatchingWindow, SSavesTheFrameAtTheVideosOwnSizeAndShiftTKeepsTheWindowOnTopInItsShape) {
    if (ChapteredClip().isEmpty()) GTEST_SKIP() << "ffmpeg is needed to make the clip";
    Watching w;
    w.home.Write("clip.mkv", ChapteredClip());
    w.Play(w.home.File("clip.mkv"));
    ASSERT_TRUE(WaitFor([&] { return w.Video().HasFrame(); }, 5000));
    w.Press(Qt::Key_S, Qt::NoModifier, "s");
    // Lies under the temporary HOME, which starts out empty, so the first PNG found is the one
    // this key press made.
    const QDir pictures(w.folders.dir.filePath("Pictures/TVRPlayer"));
    ASSERT_TRUE(WaitFor([&] { return !pictures.entryList({"*.png"}).isEmpty(); }, 5000));
    const QString saved = pictures.entryList({"*.png"}).first();
    EXPECT_TRUE(w.Said("Saved " + saved));
    // 320 by 180 is the size the clip was encoded at, whatever size the window draws it.
    EXPECT_EQ(QImage(pictures.filePath(saved)).size(), QSize(320, 180));

    // Remembered before the flag changes: Qt hides a window when its flags are set, so the
    // visibility and the shape are both checked again afterwards.
    const QRegion outline = w.form->mask();
    ASSERT_FALSE(outline.isEmpty());
    w.Press(Qt::Key_T, Qt::ShiftModifier, "T");
    EXPECT_TRUE(w.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.form->isVisible());
    EXPECT_EQ(w.form->mask(), outline);
    EXPECT_TRUE(w.Entry("alwaysOnTopMenuAction").isChecked());
    w.Entry("alwaysOnTopMenuAction").trigger();
    EXPECT_FALSE(w.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.Entry("alwaysOnTopMenuAction").isChecked());
}

TEST(WatchingWindow, QualityReloadsAWebItemWhereItWasAndIsMarked) {
    const QByteArray clip = MakeClip(20);
    if (clip.isEmpty()) GTEST_SKIP() << "ffmpeg is needed to make the clip";
    // Declared before the window so that it is destroyed after it, and the address stays served
    // for as long as the window may load from it.
    LoopbackServer videos;
    videos.Serve("/clip.flv", clip);
    Watching w;
    w.Play(videos.Url("/clip.flv"));
    EXPECT_TRUE(w.Entry("quality1080Action").isChecked());
    w.PlaySession().SeekTo(8);
    // The position must have been reached before the quality changes, or there would be no place
    // to return to.
    ASSERT_TRUE(WaitFor([&] { return w.Video().Playhead() >= 8; }, 5000));
    w.Entry("quality480Action").trigger();
    EXPECT_TRUE(w.Entry("quality480Action").isChecked());
    EXPECT_FALSE(w.Entry("quality1080Action").isChecked());
    EXPECT_EQ(w.form->Playback().resolver.maxHeight, 480);
    // One "load" comes from the first play and the second from the reload. Waiting for it first
    // matters, because the session was already in the Playing state before the change and the next
    // check could pass on the old movie.
    ASSERT_TRUE(WaitFor([&] { return w.log->count("load") == 2; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return w.PlaySession().CurrentState() == PlaybackSession::State::Playing; }, 10000));
    // Half a second of slack for where the seek lands. Starting over from 0 would take 7.5 s to
    // get here, longer than the 5 s wait, so a lost position fails.
    EXPECT_TRUE(WaitFor([&] { return w.Video().Playhead() >= 7.5; }, 5000)) << w.Video().Playhead();
}

TEST(WatchingWindow, APagesSubtitlesInTheUsersLanguageAndItsChaptersReachTheEngine) {
    const QByteArray clip = MakeClip(4);
    if (clip.isEmpty()) GTEST_SKIP() << "ffmpeg is needed to make the clip";
    LoopbackServer videos;
    videos.Serve("/clip.flv", clip);
    videos.Serve("/en.srt", "1\n00:00:00,000 --> 00:00:04,000\nHello\n", "text/plain");
    videos.Serve("/de.srt", "1\n00:00:00,000 --> 00:00:04,000\nHallo\n", "text/plain");
    FixtureServer site;
    // The page itself holds no video link, so the clip's address can only come from the answer
    // below.
    site.Route("/page", FixtureServer::Response{.body = "<html>page</html>"});
    // What yt-dlp answers for the page (a stand-in first on PATH).
    const QByteArray answer = R"json({"title": "Page", "url": ")json" + videos.Url("/clip.flv").toUtf8() +
                              R"json(", "subtitles": {"de": [{"ext": "srt", "url": ")json" + videos.Url("/de.srt").toUtf8() +
                              R"json("}], "en": [{"ext": "srt", "url": ")json" + videos.Url("/en.srt").toUtf8() +
                              R"json(", "name": "English"}]}, "chapters": [{"start_time": 0, "title": "Start"},
                              {"start_time": 2, "title": "Later"}]})json";
    // The answer is echoed inside single quotes by a shell script, so it must not contain a single
    // quote itself. The object has to exist before Play and stay alive while the page is being
    // resolved.
    const SearchPath ytDlp("echo '" + answer + "'\n");
    Watching w;
    w.Play(site.Url("/page"));
    using Kind = StreamTrack::Kind;
    // Under the C.UTF-8 set by TempUserFolders the English entry is the one expected, and its
    // title is the "name" field of the answer.
    EXPECT_TRUE(WaitFor([&] { return w.Tracks(Kind::Subtitle, true) == QStringList{"English"}; }, 5000))
        << w.Tracks(Kind::Subtitle).join('|').toStdString();
    EXPECT_EQ(w.Tracks(Kind::Subtitle).size(), 1);  // only the user's language
    ASSERT_TRUE(WaitFor([&] { return w.Video().Chapters().size() == 2; }, 5000));
    // The second chapter carries over both its start of 2 s and its title.
    EXPECT_EQ(w.Video().Chapters()[1], (Chapter{2, "Later"}));
}

// The second argument of Play writes mute=1 into the settings, so the window starts muted without
// a key being pressed.
TEST(WatchingWindow, AMutedStartSaysSo) {
    if (ChapteredClip().isEmpty()) GTEST_SKIP() << "ffmpeg is needed to make the clip";
    Watching w;
    w.home.Write("clip.mkv", ChapteredClip());
    w.Play(w.home.File("clip.mkv"), true);
    EXPECT_TRUE(w.Said("Muted"));
    // The full-screen bar's speaker brings the sound back, and takes it again.
    VolumeControl& volume = w.form->Playback().volume;
    ASSERT_TRUE(volume.Muted());
    // Calls the window's command handler directly, in place of a click inside the movie. The same
    // command with an empty argument works as a toggle, so sending it twice ends muted again.
    w.form->PlayerFSCommand("mute", "");
    EXPECT_FALSE(volume.Muted());
    w.form->PlayerFSCommand("mute", "");
    EXPECT_TRUE(volume.Muted());
}

// Needs no clip and plays nothing, so it runs without ffmpeg. The folders and the home are again
// declared ahead of the window that uses them.
TEST(WatchingWindow, ThePictureModesMarkTheOneThatIsOn) {
    TempUserFolders folders;
    TempHome home;
    MainWindow form({}, home.Dir());
    QAction& keep = Part<QAction>(form, "keepAspectAction");
    QAction& wide = Part<QAction>(form, "force16x9Action");
    QAction& narrow = Part<QAction>(form, "force4x3Action");
    EXPECT_TRUE(keep.isChecked());
    narrow.trigger();
    EXPECT_TRUE(narrow.isChecked());
    EXPECT_FALSE(keep.isChecked());
    // KeepAspect only tells the keep mode from the forced ones; which forced shape is on shows in
    // the menu marks, so each step checks that the former mark is gone too.
    EXPECT_FALSE(form.Playback().KeepAspect());
    wide.trigger();
    EXPECT_TRUE(wide.isChecked());
    EXPECT_FALSE(narrow.isChecked());
    keep.trigger();
    EXPECT_TRUE(keep.isChecked());
    EXPECT_FALSE(wide.isChecked());
    EXPECT_TRUE(form.Playback().KeepAspect());
}

}  // namespace
