#include "app/runtime_pieces.h"
#include "support/temp_home.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(RuntimePieces, BuiltInSkinsAreWrittenOnlyWhenMissing) {
    TempHome home;
    home.Write("skins/metal.tsz", "edited by its user");
    WriteBuiltInSkins(home.File("skins/"));
    EXPECT_EQ(home.Read("skins/metal.tsz"), "edited by its user");
    EXPECT_TRUE(home.Read("skins/default.tsz").startsWith("PK\x03\x04"));
}

TEST(RuntimePieces, FileTypesAreRegisteredForTheRunningExecutable) {
    TempHome data;
    ASSERT_TRUE(RegisterFileTypes("/opt/My Player/TVRPlayer", data.Dir() + "share"));
    const QByteArray entry = data.Read("share/applications/tvrplayer.desktop");
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/My Player/TVRPlayer\" %U\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("MimeType=application/x-tavrimo;application/x-tavrimoskin;"));
    // "Open with" offers the player for videos and playlists, yet it does not take over web addresses.
    for (const char* type : {"video/mp4;", "video/x-matroska;", "video/webm;", "audio/x-mpegurl;", "application/xspf+xml;"})
        EXPECT_TRUE(entry.contains(type)) << type;
    EXPECT_FALSE(entry.contains("x-scheme-handler"));
    const QByteArray mime = data.Read("share/mime/packages/tvrplayer.xml");
    EXPECT_TRUE(mime.contains("<mime-type type=\"application/x-tavrimo\">"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.tvr\"/>"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.tsz\"/>"));
    EXPECT_TRUE(QFileInfo::exists(data.File("share/icons/hicolor/256x256/mimetypes/application-x-tavrimo.png")));
    // The entry is the packaged one, with its program icon beside it.
    EXPECT_TRUE(entry.contains("\nIcon=tvrplayer\n"));
    EXPECT_TRUE(data.Read("share/icons/hicolor/scalable/apps/tvrplayer.svg").contains("<svg"));
    // A folder that cannot be written to is reported, not fatal.
    data.Write("blocked", "a file where a folder should be");
    EXPECT_FALSE(RegisterFileTypes("/x/TVRPlayer", data.File("blocked")));
}

TEST(RuntimePieces, ExecQuoting) {
    EXPECT_EQ(DesktopExecQuote("/a b/c"), "\"/a b/c\"");
    EXPECT_EQ(DesktopExecQuote("/a$b\\c\"d`e%f"), "\"/a\\$b\\\\c\\\"d\\`e%%f\"");
}

}  // namespace
