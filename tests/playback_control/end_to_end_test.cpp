// The main job, whole: a list of loopback clips, a double click on the first
// item, and the player moving on through the list as each clip ends.
#include "app/main_window.h"
#include "playback/player_panel.h"
#include "player/mpv/mpv_video_component.h"
#include "player/loopback_server.h"
#include "player/test_clips.h"
#include "playback_control/spy_movie.h"
#include "sources/fixture_server.h"
#include "support/search_path.h"
#include "support/temp_home.h"
#include "support/window_parts.h"

#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

int Loads(const QStringList& log) { return int(log.count("load")); }

// What the host wrote into load number `n` (from 1).
QStringList LoadNumber(const QStringList& log, int n) {
    int seen = 0;
    QStringList out;
    for (const QString& line : log) {
        if (line == "load") ++seen;
        else if (seen == n) out << line;
    }
    return out;
}

// The window on libmpv, shown: into the category, into the sub-category, and a
// double click on the first item. The player's log.
std::shared_ptr<QStringList> DoubleClickFirstItem(MainWindow& form) {
    form.PlayerControl()->SetVideoFactory([] { return CreateMpvVideoComponent({.audioOutput = "null"}); });
    auto log = SpyOn(*form.PlayerControl());
    form.show();
    ListBrowser& rows = Part<ListBrowser>(form, "listBrowser");
    for (int level = 0; level < 3; ++level) rows.OpenRowOf(rows.rowImages[0]);
    return log;
}

TEST(EndToEnd, DoubleClickPlaysAndTheListMovesOnAtEachEnd) {
    const QByteArray clip = MakeClip(1);
    if (clip.isEmpty()) GTEST_SKIP() << "ffmpeg is needed to make the clips";
    // The second plays long enough that "play next file" is surely turned off
    // before its end, however late the window shows its time.
    const QByteArray longerClip = MakeClip(3);
    LoopbackServer videos;
    videos.Serve("/one.flv", clip);
    videos.Serve("/download/flash/two.avi.flv", longerClip);
    videos.Serve("/three.flv", clip);
    // The second item is a page of a video site, whose recipe cuts the clip's address out.
    FixtureServer site;
    FixtureServer::Response page;
    page.body = "<a href=\"" + videos.Url("/download/original/two.avi?x=1").toUtf8() + "\">get</a>";
    site.Route("/watch/two", page);

    TempHome home;
    home.Write("services.ini", "[services]\ngubaWatchMatch=" + site.Authority().toUtf8() +
                                   "/watch/\ngubaDownloadPrefix=" + videos.Url("/download/").toUtf8() +
                                   "\ngubaSiteName=Loopback Video\n");
    home.Write("data/data.tvr", "[main]\nname0=Demo\n[Title0]\nname=Clips\nmainid=0\n"
                                "[URL0]\nname=One & only\ntitelid=0\nurl=" + videos.Url("/one.flv").toUtf8() +
                                "\n[URL1]\nname=Two\ntitelid=0\nurl=" + site.Url("/watch/two").toUtf8() +
                                "\n[URL2]\nname=Three\ntitelid=0\nurl=" + videos.Url("/three.flv").toUtf8() + "\n");
    MainWindow form({}, home.Dir());
    QStringList events;
    QObject::connect(form.PlayerControl(), &Player::FSCommand, [&](const QString& c, const QString&) { events << c; });
    ASSERT_TRUE(form.State().PlayNextFile());
    const auto log = DoubleClickFirstItem(form);
    ListBrowser& rows = Part<ListBrowser>(form, "listBrowser");
    // The intro starts with the double click; the address follows once fetched,
    // into the same movie. The window goes on meanwhile.
    ASSERT_TRUE(WaitFor([&] { return LoadNumber(*log, 1).contains("url=" + videos.Url("/one.flv")); }, 10000));
    const QStringList first = LoadNumber(*log, 1);
    EXPECT_TRUE(first.contains("start url=")) << first.join('|').toStdString();
    EXPECT_TRUE(first.contains("start titel=One & only"));
    EXPECT_TRUE(first.contains("start informatie=Demo // Clips"));
    EXPECT_TRUE(first.contains("cmdLogo=yes"));
    EXPECT_TRUE(first.contains("cmdInfo=yes"));

    // The clip ends; the next item (behind the site's page) starts without intro or info.
    ASSERT_TRUE(WaitFor([&] { return Loads(*log) == 2; }, 20000)) << events.join(',').toStdString();
    const QStringList second = LoadNumber(*log, 2);
    EXPECT_TRUE(second.contains("start url=" + videos.Url("/download/flash/two.avi.flv"))) << second.join('|').toStdString();
    EXPECT_TRUE(second.contains("start host=Loopback Video"));
    EXPECT_TRUE(second.contains("cmdLogo=no"));
    EXPECT_TRUE(second.contains("cmdInfo=no"));
    EXPECT_EQ(rows.highlightedRow, 1);
    EXPECT_EQ(form.Model().playingItem, 1);
    EXPECT_EQ(form.Model().selectedItem, 1);
    ASSERT_TRUE(WaitFor([&] { return Part<QLabel>(form, "timeLabel").text() != "00:00:00 / 00:00:00"; }, 10000));

    // With "play next file" off, an end leaves the player alone.
    form.State().SetPlayNextFile(false);
    const int ends = int(events.count("end"));
    ASSERT_TRUE(WaitFor([&] { return events.count("end") > ends; }, 20000));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(Loads(*log), 2);

    // An end right after the menu button's release is ignored, even with the box ticked.
    form.State().SetPlayNextFile(true);
    form.Playback().menuButton->action();
    Part<QMenu>(form, "mainMenu").hide();
    form.PlayerFSCommand("end", "true");
    EXPECT_EQ(Loads(*log), 2);
    form.PlayerFSCommand("end", "true");
    EXPECT_EQ(rows.highlightedRow, 2);
    EXPECT_TRUE(WaitFor([&] { return Loads(*log) == 3; }, 10000));
}

// A long video left at 2:29 starts there again in the next run of the
// program; one left near its end starts from the beginning.
TEST(EndToEnd, ALongVideoResumesWhereItWasLeftAcrossARestart) {
    const QByteArray clip = MakeClip(200);
    if (clip.isEmpty()) GTEST_SKIP() << "ffmpeg is needed to make the clips";
    TempHome home;
    home.Write("long.flv", clip);
    home.Write("data/data.tvr", "[main]\nname0=Demo\n[Title0]\nname=Clips\nmainid=0\n[URL0]\nname=Long\ntitelid=0\nurl=" +
                                    home.File("long.flv").toUtf8() + "\n");
    struct Run {
        MainWindow form;
        std::shared_ptr<QStringList> log;
        explicit Run(const TempHome& home) : form({}, home.Dir()) {
            form.PlayerControl()->SetVideoFactory([] {
                MpvOptions options;
                options.audioOutput = "null";
                return CreateMpvVideoComponent(options);
            });
            log = SpyOn(*form.PlayerControl());
            form.show();
            ListBrowser& rows = Part<ListBrowser>(form, "listBrowser");
            if (form.Model().currentLevel != ListLevel::Items)
                for (int level = 0; level < 2; ++level) rows.OpenRowOf(rows.rowImages[0]);
            rows.OpenRowOf(rows.rowImages[0]);
        }
        double Playhead() const {
            const VideoComponent* video = form.PlayerControl()->Video();
            return video ? video->Playhead() : 0;
        }
        // The engine plays (the desktop hears "Playing" from the request on).
        bool Playing() { return form.Playback().playSession.CurrentState() == PlaybackSession::State::Playing; }
    };
    {
        Run first(home);
        ASSERT_TRUE(WaitFor([&] { return first.Playing(); }, 10000));
        EXPECT_TRUE(first.log->filter("Resumed").isEmpty());
        first.form.Playback().playSession.SeekTo(149.2);
        ASSERT_TRUE(WaitFor([&] { return first.Playhead() >= 149.1; }, 10000));
    }  // the program ends while the video plays
    EXPECT_EQ(home.Read("resume.ini"), "149 " + home.File("long.flv").toUtf8() + "\n");
    {
        Run second(home);
        ASSERT_TRUE(WaitFor([&] { return second.Playing() && second.Playhead() >= 149; }, 10000))
            << second.Playhead();
        EXPECT_LT(second.Playhead(), 152);
        EXPECT_TRUE(second.log->contains("cmdOsd=Resumed at 2:29")) << second.log->join('|').toStdString();
        // Near the end, the place is let go of.
        second.form.Playback().playSession.SeekTo(195);
        ASSERT_TRUE(WaitFor([&] { return second.Playhead() >= 195; }, 10000));
        second.form.Playback().StopCommand();
    }
    EXPECT_EQ(home.Read("resume.ini"), "");
    Run third(home);
    ASSERT_TRUE(WaitFor([&] { return third.Playing(); }, 10000));
    EXPECT_LT(third.Playhead(), 5);
}

}  // namespace

namespace {

// Pages only yt-dlp reads (here a stand-in first on PATH): what it chose plays,
// with its title and the site's headers, and while one page plays the next is
// read ahead, so the move at its end asks yt-dlp nothing more.
TEST(EndToEnd, PagesPlayWhatYtDlpChoseAndTheNextIsReadAhead) {
    const QByteArray clip = MakeClip(1);
    if (clip.isEmpty()) GTEST_SKIP() << "ffmpeg is needed to make the clips";
    LoopbackServer videos;
    videos.Serve("/one.flv", clip);
    videos.Serve("/two.flv", clip);
    FixtureServer site;
    site.Route("/one", FixtureServer::Response{.body = "<html>one</html>"});
    site.Route("/two", FixtureServer::Response{.body = "<html>two</html>"});
    const QByteArray answer = R"(echo '{"title":"Page %1","url":")" + videos.Url("/%1.flv").toUtf8() +
                              R"(","http_headers":{"Referer":"http://referer.test/"}}')";
    const SearchPath ytDlp("echo \"$7\" >> \"$(dirname \"$0\")/asked\"\ncase \"$7\" in\n  *one) " +
                           QString::fromUtf8(answer).arg("one").toUtf8() + ";;\n  *two) " +
                           QString::fromUtf8(answer).arg("two").toUtf8() + ";;\nesac\n");
    const auto asked = [&] {
        QFile file(ytDlp.File("asked"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    };

    TempHome home;
    home.Write("data/data.tvr", "[main]\nname0=Web\n[Title0]\nname=Pages\nmainid=0\n"
                                "[URL0]\nname=First page\ntitelid=0\nurl=" + site.Url("/one").toUtf8() +
                                "\n[URL1]\nname=Second page\ntitelid=0\nurl=" + site.Url("/two").toUtf8() + "\n");
    MainWindow form({}, home.Dir());
    const auto log = DoubleClickFirstItem(form);
    ASSERT_TRUE(WaitFor([&] { return LoadNumber(*log, 1).contains("url=" + videos.Url("/one.flv")); }, 10000));
    const QStringList first = LoadNumber(*log, 1);
    EXPECT_TRUE(first.contains("titel=Page one")) << first.join('|').toStdString();
    EXPECT_EQ(asked(), QStringList{site.Url("/one")});
    EXPECT_TRUE(WaitFor(
        [&] {
            return MpvProperty(*form.PlayerControl()->Video(), "http-header-fields").contains("Referer: http://referer.test/");
        },
        5000));

    // Read ahead while the first plays, then played at its end without asking again.
    ASSERT_TRUE(WaitFor([&] { return asked().size() == 2; }, 10000));
    EXPECT_EQ(Loads(*log), 1);
    ASSERT_TRUE(WaitFor([&] { return Loads(*log) == 2; }, 20000));
    const QStringList second = LoadNumber(*log, 2);
    EXPECT_TRUE(second.contains("start url=" + videos.Url("/two.flv"))) << second.join('|').toStdString();
    EXPECT_EQ(asked(), (QStringList{site.Url("/one"), site.Url("/two")}));
}

}  // namespace
