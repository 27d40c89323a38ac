// The options the program gives libmpv arrive in libmpv.
#include "app/main_window.h"
#include "app/main_window_playback.h"
#include "player/mpv/mpv_video_component.h"
#include "player/player.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoEngineOptions, YtdlReachesLibmpv) {
    for (bool ytdl : {false, true}) {
        const auto engine = CreateMpvVideoComponent({.audioOutput = "null", .ytdl = ytdl});
        EXPECT_EQ(MpvProperty(*engine, "ytdl"), ytdl ? "yes" : "no");
    }
}

TEST(VideoEngineOptions, TheWindowsEngineFollowsTheServiceSetting) {
    const struct {
        QByteArray services;
        QString expected;
    } cases[] = {
        {"", "yes"},
        {"[services]\nytdl=0\n", "no"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.services.toStdString());
        TempHome home;
        if (!c.services.isEmpty()) home.Write("services.ini", c.services);
        home.Write("clip.flv", "not played");
        MainWindow form({}, home.Dir());
        form.Playback().SetUserStartedPlay(true);
        form.Playback().PlayItem(home.File("clip.flv"));
        ASSERT_NE(form.PlayerControl()->Video(), nullptr);
        EXPECT_EQ(MpvProperty(*form.PlayerControl()->Video(), "ytdl"), c.expected);
    }
}

}  // namespace
