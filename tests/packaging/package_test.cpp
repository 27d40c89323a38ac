// `cmake --install` and the Debian package, checked on what they make: the
// install tree, the package's control fields and files, and an installed copy
// that runs and keeps its files in the user's data folder.
#include "support/running_program.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// An exitCode of -1 means that the tool gave none: it did not start, did not finish in time or
// crashed.
struct Output {
    int exitCode = -1;
    QString text;
};

// Standard output and errors are read as one text, so a failed check can show all the tool said.
// The limit is five minutes by default, as building a package takes long. A tool that cannot be
// started also ends up in the \"did not finish\" branch.
Output RunTool(const QString& program, const QStringList& args, int ms = 300000) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(ms)) return {-1, "did not finish: " + program + ' ' + args.join(' ')};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Every file under `root`, relative to it, sorted.
QStringList Tree(const QString& root) {
    QStringList files;
    // Hidden files are included, so a stray dot file shows up as a difference. Folders are not
    // listed, so an empty one goes unnoticed.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order; sorting lets two trees be compared with ==.
    files.sort();
    return files;
}

// The icon theme's fixed sizes, for the application and both document types.
QStringList ThemeIcons() {
    QStringList icons;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Both places take the same number: 16 gives share/icons/hicolor/16x16/. Eight sizes with
        // three icons each make 24 files.
        const QString folder = QStringLiteral("share/icons/hicolor/%1x%1/").arg(size);
        icons << folder + "apps/tvrplayer.png" << folder + "mimetypes/application-x-tavrimo.png"
              << folder + "mimetypes/application-x-tavrimoskin.png";
    }
    return icons;
}

// Built once, before main runs, and sorted like the result of Tree. The paths are relative to the
// install prefix; in the package they lie under ./usr/.
const QStringList kInstalledFiles = [] {
    QStringList files = ThemeIcons();
    files << "bin/TVRPlayer"
          << "bin/tvrplayer"
          << "share/applications/tvrplayer.desktop"
          << "share/icons/hicolor/scalable/apps/tvrplayer.svg"
          << "share/man/man1/TVRPlayer.1.gz"
          << "share/man/man1/tvrplayer.1.gz"
          << "share/metainfo/tvrplayer.metainfo.xml"
          << "share/mime/packages/tvrplayer.xml";
    files.sort();
    return files;
}();

// What GNOME Software and KDE Discover read, as AppStream's own checker sees
// it (offline: the screenshot's address is not fetched).
void ExpectValidMetainfo(const QString& path) {
    const QString appstream = QStandardPaths::findExecutable("appstreamcli");
    // An ASSERT leaves only this helper; the test that called it goes on with its next line.
    ASSERT_FALSE(appstream.isEmpty()) << "appstreamcli is missing (package appstream)";
    const Output checked = RunTool(appstream, {"validate", "--no-net", "--pedantic", path});
    EXPECT_EQ(checked.exitCode, 0) << checked.text.toStdString();
    // The exit code alone does not tell about each finding, so lines marked as errors or warnings
    // are looked for too. MultilineOption lets ^ match at every line start, not just at the start
    // of the text. Notes of lower rank do not fail the test.
    EXPECT_FALSE(checked.text.contains(QRegularExpression("^[EW]: ", QRegularExpression::MultilineOption)))
        << checked.text.toStdString();
}

void ExpectValidDesktopEntry(const QString& path) {
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(validate.isEmpty()) << "desktop-file-validate is missing (package desktop-file-utils)";
    const Output checked = RunTool(validate, {path});
    EXPECT_EQ(checked.exitCode, 0) << checked.text.toStdString();
    // Any output counts as a failure, so a hint printed with exit code 0 is caught too.
    EXPECT_TRUE(checked.text.trimmed().isEmpty()) << checked.text.toStdString();
}

TEST(Install, PutsTheProgramAndItsDesktopFilesInPlace) {
    TempHome prefix;
    // Installs what is already built, without building it, and --prefix sends it to a temporary
    // folder instead of the configured place.
    const Output installed = RunTool(CMAKE_EXECUTABLE, {"--install", BUILD_DIR, "--prefix", prefix.Dir()});
    ASSERT_EQ(installed.exitCode, 0) << installed.text.toStdString();
    // Equality works both ways: a missing file fails, and so does one that is installed without
    // being listed.
    EXPECT_EQ(Tree(prefix.Dir()), kInstalledFiles);
    EXPECT_TRUE(QFileInfo(prefix.File("bin/TVRPlayer")).isExecutable());
    // The package's name is a command too, for the terminal.
    EXPECT_EQ(QFileInfo(prefix.File("bin/tvrplayer")).symLinkTarget(),
              QFileInfo(prefix.File("bin/TVRPlayer")).canonicalFilePath());
    const QByteArray metainfo = prefix.Read("share/metainfo/tvrplayer.metainfo.xml");
    for (const char* part : {"<launchable type=\"desktop-id\">tvrplayer.desktop</launchable>", "<screenshot ",
                             "<release version=\"" PACKAGE_VERSION "\""})
        EXPECT_TRUE(metainfo.contains(part)) << part;
    ExpectValidMetainfo(prefix.File("share/metainfo/tvrplayer.metainfo.xml"));
    const QByteArray entry = prefix.Read("share/applications/tvrplayer.desktop");
    // The line breaks on both sides make this match the whole line, not a part of a longer one. %U
    // lets the desktop pass several files or addresses at once.
    EXPECT_TRUE(entry.contains("\nExec=TVRPlayer %U\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nIcon=tvrplayer\n"));
    EXPECT_TRUE(entry.contains("\nStartupWMClass=tvrplayer\n"));
    EXPECT_TRUE(prefix.Read("share/mime/packages/tvrplayer.xml").contains("<glob pattern=\"*.tsz\"/>"));
    ExpectValidDesktopEntry(prefix.File("share/applications/tvrplayer.desktop"));
    // With -dc the text goes to standard output, where RunTool picks it up, and the installed file
    // stays as it is.
    const Output man = RunTool("gzip", {"-dc", prefix.File("share/man/man1/TVRPlayer.1.gz")});
    EXPECT_TRUE(man.text.contains(".SH FILES")) << man.text.toStdString();
    EXPECT_TRUE(man.text.contains("TVRPlayer " PACKAGE_VERSION));
}

TEST(DebianPackage, InstallsAndRunsFromAScratchRoot) {
    TempHome work;
    // With -B the package is made in the scratch folder. The steps below build on one another, so
    // a failure to make it ends the test.
    const Output made = RunTool(CPACK_EXECUTABLE, {"--config", BUILD_DIR "/CPackConfig.cmake", "-G", "DEB", "-B",
                                               work.File("out")});
    ASSERT_EQ(made.exitCode, 0) << made.text.toStdString();
    // The name holds the Debian revision 1 and the architecture, so this test expects to run on an
    // amd64 build.
    const QString deb = work.File("out/tvrplayer_" PACKAGE_VERSION "-1_amd64.deb");
    ASSERT_TRUE(QFileInfo::exists(deb)) << made.text.toStdString();

    // A second build of the same version gives the very same bytes.
    const Output again = RunTool(CPACK_EXECUTABLE, {"--config", BUILD_DIR "/CPackConfig.cmake", "-G", "DEB", "-B",
                                                work.File("again")});
    ASSERT_EQ(again.exitCode, 0) << again.text.toStdString();
    EXPECT_EQ(work.Read("out/tvrplayer_" PACKAGE_VERSION "-1_amd64.deb"),
              work.Read("again/tvrplayer_" PACKAGE_VERSION "-1_amd64.deb"));

    // Debian's own package checker finds no error and no warning.
    const QString lintian = QStandardPaths::findExecutable("lintian");
    ASSERT_FALSE(lintian.isEmpty()) << "lintian is missing (package lintian)";
    const Output checked = RunTool(lintian, {"--fail-on", "error,warning", deb});
    EXPECT_EQ(checked.exitCode, 0) << checked.text.toStdString();
    // The text is already split into lines, so ^ needs no multiline option here. The lines are
    // collected so that a failure can print them.
    const QStringList complaints = checked.text.split('\n').filter(QRegularExpression("^[EW]: "));
    EXPECT_TRUE(complaints.isEmpty()) << complaints.join('\n').toStdString();

    const QString info = RunTool("dpkg-deb", {"-I", deb}).text;
    for (const char* field : {"Package: tvrplayer", "Version: " PACKAGE_VERSION "-1", "Architecture: amd64",
                              "Section: video", "Recommends: yt-dlp", "Description: skinnable player"})
        EXPECT_TRUE(info.contains(field)) << field << "\n" << info.toStdString();
    // Takes what follows \"Depends: \" up to the end of that line. If the field is missing the
    // result is empty, and each library check below fails.
    const QString depends = info.section("Depends: ", 1).section('\n', 0, 0);
    for (const char* library : {"libmpv2", "libqt6widgets6", "libqt6dbus6", "zlib1g"})
        EXPECT_TRUE(depends.contains(library)) << library << " in " << depends.toStdString();

    // Each line of this listing also holds rights, owner, size and date, so a path is searched for
    // within the text rather than compared.
    const QString contents = RunTool("dpkg-deb", {"-c", deb}).text;
    for (const QString& file : kInstalledFiles) EXPECT_TRUE(contents.contains("./usr/" + file)) << file.toStdString();
    // Only the package carries Debian's documents.
    for (const char* file : {"./usr/share/doc/tvrplayer/copyright", "./usr/share/doc/tvrplayer/changelog.Debian.gz"})
        EXPECT_TRUE(contents.contains(file)) << file;

    // The installed copy, started as the desktop would, with no program folder given.
    const QString root = work.File("root");
    // Only unpacks the files: it needs no root rights, runs none of the package's scripts and
    // leaves the system's package records alone.
    ASSERT_EQ(RunTool("dpkg", {"-x", deb, root}).exitCode, 0);
    ExpectValidDesktopEntry(root + "/usr/share/applications/tvrplayer.desktop");
    ExpectValidMetainfo(root + "/usr/share/metainfo/tvrplayer.metainfo.xml");
    // Taken before the program starts, to be compared with the tree after its run.
    const QStringList shipped = Tree(root);
    const QString data = work.File("data");
    // The data and home folders lie in the scratch folder, so the run cannot mix with the files of
    // the user running the test. The offscreen platform needs no display.
    RunningProgram program(root + "/usr/bin/TVRPlayer", {},
                       {{"TVRPLAYER_HOME", ""},
                        {"XDG_DATA_HOME", data},
                        {"HOME", work.File("home")},
                        {"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_TRUE(program.Started());
    // The program fills its data folder after it has started, so the test waits for a file to
    // appear there instead of checking at once.
    ASSERT_TRUE(program.WaitUntil([&] { return QFileInfo::exists(data + "/tvrplayer/skins/metal.tsz"); }, 15000))
        << program.Errors().toStdString();
    // Ended before the files are checked, so the program is no longer writing to them.
    EXPECT_TRUE(program.End()) << program.Errors().toStdString();
    EXPECT_TRUE(QFileInfo::exists(data + "/tvrplayer/settings.ini"));
    EXPECT_TRUE(QFileInfo::exists(data + "/tvrplayer/data/demo.tvr"));
    // Its first start opened the demo list, so that is the list it keeps.
    {
        QFile settings(data + "/tvrplayer/settings.ini");
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        // The closing line break makes sure that the path ends there.
        EXPECT_TRUE(settings.readAll().contains("list=" + QFile::encodeName(data) + "/tvrplayer/data/demo.tvr\n"));
    }
    // Nothing written beside itself, and no registration of its own: the package did that.
    EXPECT_EQ(Tree(root), shipped);
    // An entry in the user's data folder would take precedence over the one from the package.
    EXPECT_FALSE(QFileInfo::exists(data + "/applications/tvrplayer.desktop"));
}

}  // namespace
