/*
 * Decides which list and skin the player starts with. ApplyCommandLine receives the arguments, the
 * program folder and the stored paths; a list or skin among the arguments is copied into data or
 * skins and its copy replaces the stored path in the result. PlannedStartSkin answers for the skin
 * alone, from settings.ini and the argument names.
 */
#include "app/start_files.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(CommandLine, ListsAndSkinsAreCopiedWhereverTheyStand) {
    TempHome outside;
    outside.Write("My.TVR", "[main]\nname0=mine\n");
    outside.Write("Look.TsZ", "zip");
    outside.Write("notes.txt", "x");
    // Suffixes match in any case and the copy keeps its spelling, so Look.TsZ lands in
    // skins/Look.TsZ. An argument of another kind is passed over without ending the search, as the
    // last row shows.
    const struct {
        const char* what;
        QStringList args;
        const char* list;  // relative to the program folder, or "stored"
        const char* skin;
    } cases[] = {
        {"nothing", {}, "stored", "stored"},
        {"list in capitals", {outside.File("My.TVR")}, "data/My.TVR", "stored"},
        {"skin package", {outside.File("Look.TsZ")}, "stored", "skins/Look.TsZ"},
        {"other file", {outside.File("notes.txt")}, "stored", "stored"},
        {"list after another argument", {outside.File("notes.txt"), outside.File("My.TVR")}, "data/My.TVR", "stored"},
    };
    for (const auto& c : cases) {
        TempHome home;
        // Both target folders exist beforehand, so these cases do not rely on the call creating
        // them.
        QDir().mkpath(home.File("data"));
        QDir().mkpath(home.File("skins"));
        const StartFiles f = ApplyCommandLine(c.args, home.Dir(), "/stored.tvr", "/stored.tsz");
        const auto expect = [&](const char* rel, const char* stored) {
            return QString(rel) == "stored" ? QString(stored) : home.File(rel);
        };
        EXPECT_EQ(f.listPath, expect(c.list, "/stored.tvr")) << c.what;
        EXPECT_EQ(f.skinPath, expect(c.skin, "/stored.tsz")) << c.what;
        // "stored" stands for a path outside the home folder that was handed in, so there is no
        // copy to read.
        if (QString(c.list) != "stored") {
            EXPECT_EQ(home.Read(c.list), "[main]\nname0=mine\n") << c.what;
        }
        if (QString(c.skin) != "stored") {
            EXPECT_EQ(home.Read(c.skin), "zip") << c.what;
        }
    }
}

TEST(CommandLine, AListAlreadyInTheDataFolderIsNotReplaced) {
    TempHome outside, home;
    outside.Write("My.TVR", "[main]\nname0=new\n");
    outside.Write("same/My.TVR", "[main]\nname0=old\n");
    home.Write("data/My.TVR", "[main]\nname0=old\n");
    // Other content: the list there stays, the given one opens under a free name.
    StartFiles f = ApplyCommandLine({outside.File("My.TVR")}, home.Dir(), "/s.tvr", "/s.tsz");
    // The free name starts counting at 2 and takes a lower-case suffix: My.TVR gives "My (2).tvr".
    EXPECT_EQ(f.listPath, home.File("data/My (2).tvr"));
    EXPECT_EQ(home.Read("data/My.TVR"), "[main]\nname0=old\n");
    EXPECT_EQ(home.Read("data/My (2).tvr"), "[main]\nname0=new\n");
    // The same content: that list just opens.
    f = ApplyCommandLine({outside.File("same/My.TVR")}, home.Dir(), "/s.tvr", "/s.tsz");
    // The data folder now holds both the old and the new list. The given content equals My.TVR, so
    // that path is returned and no third name is made.
    EXPECT_EQ(f.listPath, home.File("data/My.TVR"));
    EXPECT_FALSE(QFileInfo::exists(home.File("data/My (3).tvr")));
}

// None of the skins, lists or videos named here is created, so the answer rests on names and
// settings alone. An empty result means that an argument names a package, even when it is not the
// first argument.
TEST(CommandLine, ThePlannedStartSkinIsTheStoredOneUnlessAnArgumentNamesAPackage) {
    TempHome home;
    const QString stored = home.File("skins/blue.tsz");
    const struct {
        const char* what;
        QByteArray settings;
        QStringList args;
        QString skin;
    } cases[] = {
        {"no settings", "", {}, home.File("skins/metal.tsz")},
        {"stored skin", "[main]\nskin=" + stored.toUtf8() + "\n", {}, stored},
        {"a list and a video", "[main]\nskin=" + stored.toUtf8() + "\n", {"/x/a.tvr", "/x/v.mp4"}, stored},
        {"a package in capitals", "[main]\nskin=" + stored.toUtf8() + "\n", {"/x/v.mp4", "/x/Look.TSZ"}, QString()},
    };
    for (const auto& c : cases) {
        // The folder is shared by all rows, so the settings are rewritten for each one. The first
        // row therefore tests an empty file, not a missing one.
        home.Write("settings.ini", c.settings);
        EXPECT_EQ(PlannedStartSkin(c.args, home.Dir()), c.skin) << c.what;
    }
}
}  // namespace
