// "Update yt-dlp": a loopback release signed with a key made for the test,
// installed by the program's own --update-ytdlp, refused when tampered with,
// and then used to read pages; the window's dialog called off half-way.
#include "fixture_server.h"
#include "sources/yt_dlp.h"
#include "sources/yt_dlp_helper.h"
#include "sources/yt_dlp_update.h"
#include "sources/yt_dlp_update_dialog.h"
#include "support/await_task.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Response = FixtureServer::Response;

// Tries the yt-dlp update end to end against a loopback release. Once per suite a throwaway gpg
// key signs the checksum list of a freshly packed zipapp; each test then serves zipapp, list and
// signature from its own server and names that server in services.ini. Two tests run the player as
// a child process and judge it by exit code, output and files on disk; the other two run the
// update and its dialog inside the test process. Both ways must share one XDG_DATA_HOME, because
// the installed copy is looked for below it.
constexpr const char* kModule = "/usr/lib/python3/dist-packages/yt_dlp";

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a tool to its end while the loopback server keeps answering.
ToolRun RunTool(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // A blocking wait would stop this thread's event loop. After 120 seconds the wait gives up,
    // and the QProcess destructor kills a tool that still runs.
    ProcessEventsUntil([&] { return process.state() == QProcess::NotRunning; }, 120000);
    // A crash becomes -1, so it passes neither for success (0) nor for the exit code 1 that a
    // refused update must give.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// A file that cannot be opened reads as empty, just like an empty one; the suite setup takes
// emptiness as the sign that a step failed.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A zipapp as yt-dlp's release builds it: a Python first line, then a zip of
// __main__.py and the yt_dlp package (the system's, giving `version`).
QByteArray MakeZipapp(const QString& folder, const QString& version) {
    const QString path = folder + "/yt-dlp-" + version;
    // The script gets the package folder, the output path and the version as arguments. Assigning
    // to dirs[:] changes the list os.walk goes on with, so __pycache__ is never entered. Only
    // version.py is written anew; the other .py files go in as they are, which leaves a working
    // yt-dlp that merely reports another version.
    const QString build = QStringLiteral(R"(
import os, sys, zipfile
module, out, version = sys.argv[1:4]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
    z.writestr("__main__.py", "import yt_dlp\nyt_dlp.main()\n")
    for root, dirs, files in os.walk(module):
        dirs[:] = [d for d in dirs if d != "__pycache__"]
        for name in files:
            if not name.endswith(".py"):
                continue
            full = os.path.join(root, name)
            inside = "yt_dlp/" + os.path.relpath(full, module)
            if inside == "yt_dlp/version.py":
                z.writestr(inside, "__version__ = %r\nRELEASE_GIT_HEAD = ''\nVARIANT = None\nUPDATE_HINT = None\nCHANNEL = 'stable'\n" % version)
            else:
                z.write(full, inside)
)");
    if (RunTool("/usr/bin/python3", {"-c", build, kModule, path + ".zip", version}).exitCode != 0) return {};
    // A zip is found by the directory at its end, so Python still opens the archive with a line in
    // front of it, while the system uses that line to start Python.
    return "#!/usr/bin/env python3\n" + ReadAll(path + ".zip");
}

// The static members are costly to make and shared by the suite; the folders and the server are
// new for each test. An empty signature_ is the one sign that the suite setup did not get through.
class YtDlpUpdateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QDir(kModule).exists() || QStandardPaths::findExecutable("gpg").isEmpty() ||
            QStandardPaths::findExecutable("gpgv").isEmpty())
            return;
        release_ = new QTemporaryDir;
        const QString folder = release_->path();
        gpgEnv_ = QProcessEnvironment::systemEnvironment();
        // A key ring of its own keeps the test key out of the user's.
        gpgEnv_.insert("GNUPGHOME", folder + "/gnupg");
        QDir().mkpath(folder + "/gnupg");
        // gpg complains about a home folder that others can read, so only the owner gets rights.
        QFile::setPermissions(folder + "/gnupg", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // With --batch and an empty passphrase the key is left unprotected, so neither making it
        // nor signing with it stops to ask.
        const ToolRun key = RunTool("gpg", {"--batch", "--passphrase", "", "--quick-gen-key",
                                        "Test release <release@test.invalid>", "default", "default", "never"},
                                gpgEnv_);
        const ToolRun exported = RunTool("gpg", {"--batch", "--export", "--output", folder + "/keyring.gpg"}, gpgEnv_);
        zipapp_ = MakeZipapp(folder, "2099.01.01");
        if (key.exitCode != 0 || exported.exitCode != 0 || zipapp_.isEmpty()) return;
        // Each entry is 64 hex digits, two spaces and the name. The second name begins with yt-dlp
        // too, so a lookup that matched only the start of a name could take the wrong checksum.
        sums_ = QCryptographicHash::hash(zipapp_, QCryptographicHash::Sha256).toHex() + "  yt-dlp\n" +
                QByteArray(64, 'a') + "  yt-dlp.exe\n";
        signature_ = Sign(sums_);
    }
    static void TearDownTestSuite() {
        delete release_;
        release_ = nullptr;
    }
    // Gives a detached signature by the test key, or nothing if gpg failed. It reuses one file
    // name for each call.
    static QByteArray Sign(const QByteArray& text) {
        const QString file = release_->filePath("sums");
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(text);
        // Closing writes out what is buffered; gpg must see the whole text.
        out.close();
        // In batch mode gpg will not overwrite an existing output file, so a second call would
        // otherwise return the earlier signature.
        QFile::remove(file + ".sig");
        RunTool("gpg", {"--batch", "--detach-sign", "--output", file + ".sig", file}, gpgEnv_);
        return ReadAll(file + ".sig");
    }

    void SetUp() override {
        if (signature_.isEmpty()) GTEST_SKIP() << "no gpg, gpgv or yt-dlp module here";
        // The installed copy lands in a data folder of this test's own.
        previousData_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
        Serve(zipapp_, sums_, signature_);
        WriteServices("");
    }
    void TearDown() override {
        // The helper is one instance for the whole process; without this the next test could meet
        // a yt-dlp loaded from this test's folder.
        YtDlpHelper::Instance().Restart();
        // TearDown runs after a skipped SetUp as well. There previousData_ was never filled, and
        // writing it back would blank the variable.
        if (!signature_.isEmpty()) qputenv("XDG_DATA_HOME", previousData_);
    }
    void Serve(const QByteArray& zipapp, const QByteArray& sums, const QByteArray& signature) {
        server.Route("/release/yt-dlp", Response{.contentType = "application/octet-stream", .body = zipapp});
        server.Route("/release/SHA2-256SUMS", Response{.contentType = "text/plain", .body = sums});
        server.Route("/release/SHA2-256SUMS.sig", Response{.contentType = "application/octet-stream", .body = signature});
    }
    // Opening for writing empties the file, so each call replaces all settings. What is passed in
    // lands at the end of [services] and must be plain key=value lines.
    void WriteServices(const QByteArray& more) {
        QFile file(home_.filePath("services.ini"));
        file.open(QIODevice::WriteOnly);
        file.write("[services]\nytdlpRelease=" + server.Url("/release/").toUtf8() + "\nytdlpKeyring=" +
                   QFile::encodeName(release_->filePath("keyring.gpg")) + "\n" + more);
    }
    ServiceSettings Settings() { return ServiceSettings::Load(home_.path() + '/'); }
    // The program's own command, with no display at all.
    ToolRun UpdateCommand() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TVRPLAYER_HOME", home_.path());
        env.insert("XDG_DATA_HOME", data_.path());
        // QT_QPA_PLATFORM goes too: a test run may set it to offscreen, which would let a window
        // open without any display.
        for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(display);
        return RunTool(TVRPLAYER_EXE, {"--update-ytdlp"}, env);
    }

    static inline QTemporaryDir* release_ = nullptr;
    static inline QProcessEnvironment gpgEnv_;
    static inline QByteArray zipapp_, sums_, signature_;
    QTemporaryDir data_, home_;
    QByteArray previousData_;
    FixtureServer server;
};

TEST_F(YtDlpUpdateTest, TheCommandInstallsASignedReleaseAndRefusesATamperedOne) {
    const ToolRun installed = UpdateCommand();
    ASSERT_EQ(installed.exitCode, 0) << installed.err.constData();
    EXPECT_TRUE(installed.out.contains("yt-dlp 2099.01.01 is installed")) << installed.out.constData();
    const QString copy = data_.filePath("tvrplayer/yt-dlp/yt-dlp");
    EXPECT_EQ(ReadAll(copy), zipapp_);
    EXPECT_EQ(RunTool(copy, {"--version"}).out.trimmed(), "2099.01.01");

    QByteArray tampered = zipapp_;
    // Flipping a single bit keeps the size the same, so only the checksum can tell the two apart.
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x20);
    ASSERT_NE(tampered, zipapp_);
    QByteArray forged = sums_;
    // The first 64 characters are the digest of yt-dlp. With the tampered file's digest there,
    // list and file agree and only the signature is left to object.
    forged.replace(0, 64, QCryptographicHash::hash(tampered, QCryptographicHash::Sha256).toHex());
    // Each case breaks one link of the chain. The last has a valid signature, so it gets past that
    // check and fails at the lookup of the name.
    const struct {
        const char* what;
        QByteArray zipapp, sums, signature;
        const char* why;
    } refused[] = {
        {"a zipapp that is not the one signed", tampered, sums_, signature_, "tampered with"},
        {"checksums that are not the ones signed", tampered, forged, signature_, "not signed by yt-dlp's key"},
        {"no signature", zipapp_, sums_, "", "not signed by yt-dlp's key"},
        {"checksums without yt-dlp", zipapp_, "abc  other\n", Sign("abc  other\n"), "name no file yt-dlp"},
    };
    // The good copy from above is still installed, so each round also shows that a refusal leaves
    // it whole.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        Serve(c.zipapp, c.sums, c.signature);
        const ToolRun run = UpdateCommand();
        EXPECT_EQ(run.exitCode, 1);
        const QList<QByteArray> lines = run.err.trimmed().split('\n');
        ASSERT_EQ(lines.size(), 1) << run.err.constData();
        EXPECT_TRUE(lines[0].contains(c.why)) << lines[0].constData();
        EXPECT_TRUE(lines[0].contains("nothing was changed")) << lines[0].constData();
        EXPECT_EQ(ReadAll(copy), zipapp_);
        EXPECT_EQ(QDir(data_.filePath("tvrplayer/yt-dlp")).entryList(QDir::Files), QStringList{"yt-dlp"});
    }
}

TEST_F(YtDlpUpdateTest, TurnedOffItFetchesNothing) {
    WriteServices("ytdlpUpdate=0\n");
    const ToolRun run = UpdateCommand();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("turned off")) << run.err.constData();
    EXPECT_TRUE(server.Requests().empty());
    // This process looks in the folder the child was given, because SetUp set the same
    // XDG_DATA_HOME here.
    EXPECT_FALSE(QFile::exists(ManagedYtDlp()));
}

// The newer of the installed copy and the one on PATH reads pages, warm.
TEST_F(YtDlpUpdateTest, PagesAreThenReadWithTheInstalledCopy) {
    QTemporaryDir path;
    QFile::link("/usr/bin/yt-dlp", path.filePath("yt-dlp"));
    const QByteArray previousPath = qgetenv("PATH");
    // The installed copy finds python3 through env, so the system folders must stay on PATH behind
    // the link.
    qputenv("PATH", QFile::encodeName(path.path()) + ":/usr/bin:/bin");
    QCoro::Task<QString> update = UpdateYtDlp(Settings(), std::make_shared<RequestCancel>(), {});
    EXPECT_EQ(Await(update), "2099.01.01");
    EXPECT_EQ(Await(ChooseYtDlp()), ManagedYtDlp());

    server.Route("/page.html", Response{.body = "<html><body><video src=\"/clip.mp4\"></video></body></html>"});
    QCoro::Task<QByteArray> read =
        RunYtDlp(YtDlpVideoArguments(server.Url("/page.html"), 0), std::make_shared<RequestCancel>(), 30000);
    EXPECT_EQ(ReadWebVideo(Await(read)).address, server.Url("/clip.mp4"));
    // The version comes from the helper itself and shows that it loaded the installed copy, not
    // the system's.
    EXPECT_EQ(YtDlpHelper::Instance().Version(), "2099.01.01");
    qputenv("PATH", previousPath);
}

TEST_F(YtDlpUpdateTest, TheDialogShowsProgressAndItsCancelChangesNothing) {
    // The server keeps this answer back until Release, so the cancel is sure to fall in the middle
    // of the update.
    server.Route("/release/SHA2-256SUMS", Response{.contentType = "text/plain", .body = sums_, .held = true});
    QWidget window;
    auto* dialog = new YtDlpUpdateDialog(Settings(), &window);
    QPointer<YtDlpUpdateDialog> watched = dialog;
    dialog->Start();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->labelText().contains("Fetching")) << qPrintable(dialog->labelText());
    ASSERT_TRUE(ProcessEventsUntil([&] { return server.HeldCount() == 1; }, 10000));
    QPushButton* cancel = dialog->findChild<QPushButton*>();
    ASSERT_TRUE(cancel);
    cancel->click();
    // The answer is let go only after the cancel; coming late, it must not set the update going
    // again.
    server.Release();
    // Closed and gone (deleteLater, which the waiting loop here must deliver itself).
    EXPECT_TRUE(ProcessEventsUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return watched.isNull();
        },
        5000));
    // The condition is never true: this just runs the event loop for 300 ms, so that a late write
    // would show in the checks below.
    ProcessEventsUntil([] { return false; }, 300);
    EXPECT_FALSE(QFile::exists(ManagedYtDlp()));
    EXPECT_FALSE(QDir(data_.filePath("tvrplayer/yt-dlp")).exists() &&
                 !QDir(data_.filePath("tvrplayer/yt-dlp")).isEmpty());

    // Run to its end, the dialog says what happened and stays until closed.
    server.Route("/release/SHA2-256SUMS", Response{.contentType = "text/plain", .body = sums_});
    auto* second = new YtDlpUpdateDialog(Settings(), &window);
    // The start value is neither a version nor empty, so the wait ends on whatever the signal
    // brings, and the check after it reports a wrong one.
    QString version = "none";
    QObject::connect(second, &YtDlpUpdateDialog::finishedWith, [&](const QString& v) { version = v; });
    second->Start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return version != "none"; }, 60000));
    EXPECT_EQ(version, "2099.01.01");
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->labelText(), "yt-dlp 2099.01.01 is installed; pages are read with it from now on.");
}

}  // namespace
