#include "platform/address_kind.h"

#include <QFile>
#include <QTemporaryDir>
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

// The engine opens network addresses from anywhere, local files only from the
// user, and none of its own internal schemes from anyone.
TEST(AddressKind, TheEngineOpensWebAndStreamAddressesAndOnlyTheUsersOwnRegularFiles) {
    QTemporaryDir dir;
    const QString clip = dir.filePath("clip.flv");
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("FLV");
    file.close();
    const struct {
        QString text;
        bool fromUser, fromOutside;
    } cases[] = {
        {"http://host/v.mp4", true, true},
        {"HTTPS://host/v.mp4", true, true},
        {"rtmp://host/app/stream", true, true},
        {"rtsp://cam/live", true, true},
        {"mms://host/a", true, true},
        {clip, true, false},
        {"file://" + clip, true, false},
        {dir.path(), false, false},  // a folder
        {"/dev/zero", false, false},
        {"-", false, false},  // the engine's standard input
        {dir.filePath("missing.flv"), true, false},  // opening it says it is missing
        {"edl://" + clip + ",0,1", false, false},
        {"lavfi://testsrc", false, false},
        {"av://lavfi:testsrc", false, false},
        {"memory://data", false, false},
        {"EDL://x", false, false},
        {"http:///nohost", false, false},
        {"ftp://host/a.flv", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(EngineMayOpen(c.text, AddressOrigin::User), c.fromUser);
        EXPECT_EQ(EngineMayOpen(c.text, AddressOrigin::Outside), c.fromOutside);
    }
    EXPECT_EQ(RefusedAddressSentence("edl://" + clip, AddressOrigin::Outside),
              "The player does not open \"edl:\" addresses; only web and streaming addresses play.");
    EXPECT_EQ(RefusedAddressSentence(clip, AddressOrigin::Outside),
              "The player does not open the local file " + clip + " named by a page or a list from the web.");
}

}  // namespace
