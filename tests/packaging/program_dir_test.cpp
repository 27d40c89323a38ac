// Where the program keeps its files: its own folder when run from a build or a
// portable folder, the user's data folder when installed.
#include "platform/program_dir.h"
#include "support/temp_home.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(ProgramDir, AnInstalledCopyNeverWritesIntoItsOwnFolders) {
    TempHome root;
    root.Write("usr/share/applications/tvrplayer.desktop", "[Desktop Entry]\n");
    QDir().mkpath(root.File("usr/bin"));
    QDir().mkpath(root.File("build/bin"));
    QDir().mkpath(root.File("portable"));
    const QString data = root.File("data");
    const QByteArray home = qgetenv("TVRPLAYER_HOME");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qunsetenv("TVRPLAYER_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));

    struct Case {
        const char* executableDir;
        bool installed;
    };
    for (const Case& c : {Case{"usr/bin", true}, Case{"build/bin", false}, Case{"portable", false}}) {
        SCOPED_TRACE(c.executableDir);
        const QString dir = root.File(c.executableDir);
        EXPECT_EQ(IsInstalledCopy(dir), c.installed);
        EXPECT_EQ(ResolveProgramDir(dir), c.installed ? data + "/tvrplayer/" : dir + '/');
    }
    EXPECT_TRUE(QDir(data + "/tvrplayer").exists());

    qputenv("TVRPLAYER_HOME", home);
    qputenv("XDG_DATA_HOME", dataHome);
    // TVRPLAYER_HOME wins over everything.
    EXPECT_EQ(ResolveProgramDir(root.File("usr/bin")), root.Dir());
}

}  // namespace
