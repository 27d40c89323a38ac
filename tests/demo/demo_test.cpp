/*
 * Checks the demo content that WriteDemo puts into a program folder: a list, data/demo.tvr, and
 * the clips it names under demo/. The tests work in a TempHome of their own, so no files carry
 * over between them. The first two call WriteDemo directly and read the results back from disk,
 * while the last one lets MainWindow write the demo and then opens it.
 */
#include "app/demo.h"
#include "app/main_window.h"
#include "playlist/ini_file.h"
#include "support/temp_home.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The first bytes that make each kind of clip a real media file.
QByteArray Magic(const QString& path) {
    if (path.endsWith(".flv")) return "FLV";
    if (path.endsWith(".mp4")) return "ftyp";  // after the box size
    if (path.endsWith(".webm")) return "\x1A\x45\xDF\xA3";
    // Fails the comparison for a clip with any other suffix, since its bytes would have to begin
    // with this text.
    return "unknown kind";
}

TEST(Demo, WritesClipsAndAListOfTheirAbsolutePaths) {
    TempHome home;
    ASSERT_TRUE(WriteDemo(home.Dir()));
    const IniFile list(home.File("data/demo.tvr"));
    EXPECT_EQ(list.ReadString("main", "name0", ""), "Demo clips");
    EXPECT_EQ(list.ReadString("Title0", "name", ""), "Offline samples");
    EXPECT_EQ(list.ReadInteger("Title0", "mainid", -1), 0);

    QStringList kinds;
    for (int n = 0; n < 3; ++n) {
        const QString section = QStringLiteral("URL%1").arg(n);
        const QString url = list.ReadString(section, "url", "");
        SCOPED_TRACE(url.toStdString());
        EXPECT_FALSE(list.ReadString(section, "name", "").isEmpty());
        EXPECT_EQ(list.ReadInteger(section, "titelid", -1), 0);
        EXPECT_TRUE(QFileInfo(url).isAbsolute());
        EXPECT_TRUE(url.startsWith(home.File("demo/")));
        // Read takes a path relative to the home, so the home's own part is cut off the absolute
        // url.
        const QByteArray bytes = home.Read(url.mid(home.Dir().size()));
        ASSERT_GT(bytes.size(), 10000);
        // For an .mp4 bytes 4 to 7 are compared with "ftyp"; the other kinds are compared from
        // byte 0.
        EXPECT_EQ(bytes.mid(url.endsWith(".mp4") ? 4 : 0, Magic(url).size()), Magic(url));
        kinds << QFileInfo(url).suffix();
    }
    EXPECT_EQ(kinds, (QStringList{"flv", "mp4", "webm"}));
    // The default comes back because there is no fourth entry: the list ends at URL2.
    EXPECT_EQ(list.ReadString("URL3", "url", "none"), "none");
}

TEST(Demo, NeverWritesOverTheUsersFiles) {
    TempHome home;
    home.Write("data/demo.tvr", "[main]\nname0=Mine\n");
    home.Write("demo/test-card.flv", "my own clip");
    // Files that already exist do not count as a failure, and the clips still missing are written
    // beside them.
    EXPECT_TRUE(WriteDemo(home.Dir()));
    EXPECT_EQ(home.Read("data/demo.tvr"), "[main]\nname0=Mine\n");
    EXPECT_EQ(home.Read("demo/test-card.flv"), "my own clip");
    EXPECT_TRUE(home.Read("demo/life.webm").startsWith("\x1A\x45\xDF\xA3"));
}

TEST(Demo, AFirstStartWritesTheDemoAndTheRunScriptCanOpenIt) {
    TempHome home;
    {
        // The block destroys this window before a second one opens on the same folder.
        MainWindow form({}, home.Dir());
        // The documented first start keeps data.tvr; the demo waits beside it.
        EXPECT_EQ(form.Model().listPath, home.File("data/data.tvr"));
        EXPECT_TRUE(QFileInfo::exists(home.File("data/demo.tvr")));
    }
    // What the run script does on a fresh build: name the demo list.
    MainWindow form({home.File("data/demo.tvr")}, home.Dir());
    EXPECT_EQ(form.Model().listPath, home.File("data/demo.tvr"));
    form.show();
    EXPECT_EQ(Column(form.Model().categories, &ListCategory::name), QStringList{"Demo clips"});
}

}  // namespace
