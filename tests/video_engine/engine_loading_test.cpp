// libmpv is loaded when the first engine is made; when it cannot be, playing
// says so clearly and the window goes on.
#include "app/main_window.h"
#include "playback/player_panel.h"
#include "platform/app_error.h"
#include "player/mpv/mpv_library.h"
#include "player/mpv/mpv_video_component.h"
#include "player/player.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineLoading, TheVersionedLibraryIsTheOneBuiltAgainst) {
    // The major version sits above the low 16 bits: 0x20003 >> 16 is 2, which gives "libmpv.so.2".
    EXPECT_EQ(MpvLibraryFileName(), QString("libmpv.so.%1").arg(MPV_CLIENT_API_VERSION >> 16));
    const MpvLibrary& api = LoadMpvLibrary();
    // Only the major versions must agree; the installed library may have another minor version
    // than the headers.
    EXPECT_EQ(api.client_api_version() >> 16, MPV_CLIENT_API_VERSION >> 16);
    EXPECT_EQ(&LoadMpvLibrary(), &api);  // loaded once
}

TEST(EngineLoading, AnEngineThatCannotBeLoadedIsNamedWithTheReason) {
    // Two different failures: a file the dynamic loader cannot find, and zlib, which opens but has
    // none of mpv's functions.
    const struct {
        QString library;
        QString reason;
    } cases[] = {
        {"libmpv-not-installed.so.2", "cannot open shared object file"},
        {"libz.so.1", "it lacks mpv_client_api_version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library.toStdString());
        try {
            CreateMpvVideoComponent({.audioOutput = "null", .library = c.library});
            // FAIL leaves the whole test at once, so a case that raises nothing also keeps later
            // cases from running.
            FAIL() << "no error";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.Message().startsWith("Videos cannot be played: the video engine " + c.library +
                                               " could not be loaded"))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(c.reason)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString("package libmpv%1").arg(MPV_CLIENT_API_VERSION >> 16)))
                << e.Message().toStdString();
        }
    }
}

TEST(EngineLoading, PlayingWithoutTheEngineReportsItAndLeavesThePlayerEmpty) {
    TempHome home;
    // The clip has to exist, so that the missing engine and not a missing file is what stops
    // playback.
    home.Write("clip.flv", "not played");
    MainWindow form({}, home.Dir());
    // The factory must be in place before PlayAddress. It raises when it is called, and with no
    // try block here an error that escapes PlayAddress fails the test.
    form.PlayerControl()->SetVideoFactory(
        [] { return CreateMpvVideoComponent({.audioOutput = "null", .library = "libmpv-not-installed.so.2"}); });
    form.Playback().PlayAddress(home.File("clip.flv"));
    // The failure was told (the desktop is told nothing plays) and nothing was loaded.
    EXPECT_TRUE(form.State().TrackUrl().isEmpty());
    EXPECT_FALSE(form.Playback().playSession.Loaded());
    EXPECT_EQ(form.PlayerControl()->Video(), nullptr);
    EXPECT_EQ(form.PlayerControl()->PercentLoaded(), 0);
}

}  // namespace
