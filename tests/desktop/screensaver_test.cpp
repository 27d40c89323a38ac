// Keeping the screen awake through a stand-in org.freedesktop.ScreenSaver.
#include "desktop/private_bus.h"
#include "desktop/mpris.h"
#include "desktop/screensaver.h"
#include "player/test_clips.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(ScreenSaverInhibitor, HoldsWhileWantedAndReleasesOnceWithItsCookie) {
    REQUIRE_PRIVATE_BUS();
    FakeScreenSaver service;
    ASSERT_TRUE(service.Registered());
    auto inhibitor = std::make_unique<ScreenSaverInhibitor>(DesktopBusConnection());

    inhibitor->SetInhibited(true);
    // The repeated wish must not reach the service as another request: the check below expects a
    // single Inhibit call.
    inhibitor->SetInhibited(true);
    ASSERT_TRUE(WaitFor([&] { return inhibitor->Holds(); }, 3000));
    EXPECT_EQ(service.Calls(), QStringList{"Inhibit TVRPlayer|Playing video -> 41"});

    inhibitor->SetInhibited(false);
    ASSERT_TRUE(WaitFor([&] { return service.Calls().size() == 2; }, 3000));
    EXPECT_EQ(service.Calls().last(), "UnInhibit 41");
    EXPECT_FALSE(inhibitor->Holds());

    // Released at the end even while the answer to a new request is on its way.
    inhibitor->SetInhibited(true);
    // Nothing waits between this and the next check, so the destructor itself has to see request
    // 42 through and release it before it returns.
    inhibitor.reset();
    EXPECT_EQ(service.Calls(), (QStringList{"Inhibit TVRPlayer|Playing video -> 41", "UnInhibit 41",
                                            "Inhibit TVRPlayer|Playing video -> 42", "UnInhibit 42"}));
}

TEST(ScreenSaverInhibitor, AReleaseBeforeTheAnswerStillReleases) {
    REQUIRE_PRIVATE_BUS();
    FakeScreenSaver service;
    ScreenSaverInhibitor inhibitor(DesktopBusConnection());
    inhibitor.SetInhibited(true);
    // No wait lies between the two wishes, so the release has to keep until the answer brings
    // cookie 41, which UnInhibit must name.
    inhibitor.SetInhibited(false);
    ASSERT_TRUE(WaitFor([&] { return service.Calls().size() == 2; }, 3000));
    EXPECT_EQ(service.Calls(), (QStringList{"Inhibit TVRPlayer|Playing video -> 41", "UnInhibit 41"}));
    EXPECT_FALSE(inhibitor.Holds());
}

TEST(ScreenSaverInhibitor, WithoutTheServiceNothingHappens) {
    REQUIRE_PRIVATE_BUS();
    ScreenSaverInhibitor inhibitor(DesktopBusConnection());
    inhibitor.SetInhibited(true);
    // The condition is never true, so this waits out the full 300 ms, time in which a wrong hold
    // would show.
    WaitFor([] { return false; }, 300);
    EXPECT_FALSE(inhibitor.Holds());
    // A service that appears later is asked at the next play.
    FakeScreenSaver service;
    // Dropping the wish first makes the next one a new request and not a repeat.
    inhibitor.SetInhibited(false);
    inhibitor.SetInhibited(true);
    ASSERT_TRUE(WaitFor([&] { return inhibitor.Holds(); }, 3000));
    // One call only: the failed request left no cookie, so the false above released nothing.
    EXPECT_EQ(service.Calls().size(), 1);
}

}  // namespace
