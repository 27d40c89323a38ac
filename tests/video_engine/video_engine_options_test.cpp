// The options the program gives libmpv arrive in libmpv.
#include "app/main_window.h"
#include "playback/player_panel.h"
#include "player/mpv/mpv_video_component.h"
#include "player/player.h"
#include "support/process_events_until.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoEngineOptions, YtdlReachesLibmpv) {
    for (bool ytdl : {false, true}) {
        const auto engine = CreateMpvVideoComponent({.audioOutput = "null", .ytdl = ytdl});
        EXPECT_EQ(MpvProperty(*engine, "ytdl"), ytdl ? "yes" : "no");
    }
}

// The player runs yt-dlp itself, at once; the engine's own hook (which tries
// the page first and yt-dlp after) stays off whatever the service setting says.
TEST(VideoEngineOptions, TheWindowsEngineNeverHandsPagesToYtDlpItself) {
    const struct {
        QByteArray services;
        QString expected;
    } cases[] = {
        {"", "no"},
        {"[services]\nytdl=0\n", "no"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.services.toStdString());
        TempHome home;
        if (!c.services.isEmpty()) home.Write("services.ini", c.services);
        home.Write("clip.flv", "not played");
        MainWindow form({}, home.Dir());
        form.Playback().PlayAddress(home.File("clip.flv"));
        ASSERT_NE(form.PlayerControl()->Video(), nullptr);
        EXPECT_EQ(MpvProperty(*form.PlayerControl()->Video(), "ytdl"), c.expected);
    }
}

// What yt-dlp chose beside the address (split audio, the site's headers)
// reaches libmpv for that address, commas and colons whole, and no other.
TEST(VideoEngineOptions, ASourcesExtrasAndStartReachLibmpvForItAlone) {
    const auto engine = CreateMpvVideoComponent({.audioOutput = "null"});
    const QString video = "http://127.0.0.1:9/v.mp4";
    engine->Open({video, {{"http://127.0.0.1:9/a,b:c.m4a"}, {"Referer: http://r/", "Cookie: a=1, b=2"}}, 42});
    // The engine takes its requests in order but answers later: both options
    // are awaited, each on its own.
    const auto headers = [&] { return MpvProperty(*engine, "http-header-fields"); };
    EXPECT_TRUE(ProcessEventsUntil([&] { return MpvProperty(*engine, "audio-files").contains("a,b:c.m4a"); }, 5000))
        << MpvProperty(*engine, "audio-files").toStdString();
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return headers().contains("Referer: http://r/") && headers().contains("Cookie: a=1, b=2"); }, 5000))
        << headers().toStdString();
    EXPECT_TRUE(ProcessEventsUntil([&] { return MpvProperty(*engine, "start").contains("42"); }, 5000))
        << MpvProperty(*engine, "start").toStdString();
    engine->Load("http://127.0.0.1:9/other.mp4");
    EXPECT_TRUE(ProcessEventsUntil([&] { return MpvProperty(*engine, "audio-files").isEmpty(); }, 5000));
    EXPECT_TRUE(ProcessEventsUntil([&] { return MpvProperty(*engine, "start") == "none"; }, 5000));
    EXPECT_TRUE(ProcessEventsUntil([&] { return headers().isEmpty(); }, 5000)) << headers().toStdString();
}

}  // namespace
