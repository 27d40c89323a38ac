#include "platform/address_kind.h"

#include <gtest/gtest.h>

namespace {

// Every part of the player asks the same question the same way: the resolver,
// the player control, the desktop's "open", the names of what plays.
TEST(AddressKind, OneRuleForAFileOnThisMachineOrAnAddress) {
    const struct {
        const char* text;
        const char* scheme;
        bool local;
        const char* path;
    } cases[] = {
        {"/home/me/clip.flv", "", true, "/home/me/clip.flv"},
        {"clip.flv", "", true, "clip.flv"},
        {"C:\\clips\\a.flv", "", true, "C:\\clips\\a.flv"},
        {"file:///home/me/a%20b.flv", "file", true, "/home/me/a b.flv"},
        {"FILE:///tmp/x.flv", "file", true, "/tmp/x.flv"},
        {"http://host/page", "http", false, "http://host/page"},
        {"HTTPS://host/v.mp4", "https", false, "HTTPS://host/v.mp4"},
        {"rtsp://cam/live", "rtsp", false, "rtsp://cam/live"},
        {"edl://a;b", "edl", false, "edl://a;b"},
        {"1abc:def", "", true, "1abc:def"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AddressScheme(c.text), QString(c.scheme));
        EXPECT_EQ(IsLocalAddress(c.text), c.local);
        EXPECT_EQ(LocalPathOf(c.text), QString(c.path));
    }
}

}  // namespace
