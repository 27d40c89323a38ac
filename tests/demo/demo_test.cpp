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
        const QByteArray bytes = home.Read(url.mid(home.Dir().size()));
        ASSERT_GT(bytes.size(), 10000);
        EXPECT_EQ(bytes.mid(url.endsWith(".mp4") ? 4 : 0, Magic(url).size()), Magic(url));
        kinds << QFileInfo(url).suffix();
    }
    EXPECT_EQ(kinds, (QStringList{"flv", "mp4", "webm"}));
    EXPECT_EQ(list.ReadString("URL3", "url", "none"), "none");
}

TEST(Demo, NeverWritesOverTheUsersFiles) {
    TempHome home;
    home.Write("data/demo.tvr", "[main]\nname0=Mine\n");
    home.Write("demo/test-card.flv", "my own clip");
    EXPECT_TRUE(WriteDemo(home.Dir()));
    EXPECT_EQ(home.Read("data/demo.tvr"), "[main]\nname0=Mine\n");
    EXPECT_EQ(home.Read("demo/test-card.flv"), "my own clip");
    EXPECT_TRUE(home.Read("demo/life.webm").startsWith("\x1A\x45\xDF\xA3"));
}

TEST(Demo, OnlyATrueFirstStartOpensTheDemoList) {
    TempHome home;
    home.Write("data/data.tvr", "[main]\n");
    home.Write("data/demo.tvr", "[main]\n");
    const QString existing = home.File("data/data.tvr"), missing = home.File("data/none.tvr");
    const QString demo = home.File("data/demo.tvr"), noDemo = home.File("data/nodemo.tvr");
    const struct {
        bool settingsExisted;
        QString startList, demoList, expected;
    } cases[] = {
        {false, missing, demo, demo},
        {true, missing, demo, missing},      // the user's choice, even a list now gone
        {false, existing, demo, existing},   // a list file already there (or from the command line)
        {false, missing, noDemo, missing},   // the demo could not be written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startList.toStdString() + (c.settingsExisted ? " with settings" : ""));
        EXPECT_EQ(FirstStartList(c.settingsExisted, c.startList, c.demoList), c.expected);
    }
}

TEST(Demo, FirstStartShowsTheDemoListAndTheCommandLineStillWins) {
    TempHome home;
    {
        TForm1 form({}, home.Dir());
        EXPECT_EQ(form.model.listPath, home.File("data/demo.tvr"));
        form.show();
        EXPECT_EQ(form.model.mainNames, QStringList{"Demo clips"});
    }
    TempHome other;
    const QString given = home.File("given.tvr");
    home.Write("given.tvr", "[main]\nname0=Given\n");
    TForm1 form({given}, other.Dir());
    EXPECT_EQ(form.model.listPath, other.File("data/given.tvr"));
}

}  // namespace
