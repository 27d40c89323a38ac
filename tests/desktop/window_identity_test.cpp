// The real program's window on an X server, as a panel or a dock sees it: the
// class that matches the desktop entry, and the application icon.
#include "support/running_program.h"
#include "support/temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// An X server of its own (Xvfb) on a free display number.
class VirtualScreen {
public:
    VirtualScreen() {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) {
            problem_ = "Xvfb is not installed (package xvfb)";
            return;
        }
        // Xvfb picks a free display itself and writes its number once it takes
        // connections: no race with other servers started meanwhile.
        process_.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        QByteArray told;
        QElapsedTimer clock;
        clock.start();
        while (!told.contains('\n') && process_.state() != QProcess::NotRunning && clock.elapsed() < 10000) {
            process_.waitForReadyRead(100);
            told += process_.readAllStandardOutput();
        }
        bool ok = false;
        const int number = told.trimmed().toInt(&ok);
        if (ok) display_ = QStringLiteral(":%1").arg(number);
        else problem_ = "Xvfb could not start: " + QString::fromUtf8(process_.readAllStandardError());
    }
    ~VirtualScreen() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }
    QString Problem() const { return problem_; }
    QString Display() const { return display_; }

    // Runs an X client of the command line against this screen; its output.
    QString Ask(const QString& tool, const QStringList& args) const {
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        client.setProcessEnvironment(env);
        client.start(tool, args);
        client.waitForFinished(10000);
        return QString::fromUtf8(client.readAllStandardOutput());
    }

private:
    QProcess process_;
    QString display_;
    QString problem_;
};

TEST(WindowIdentity, TheWindowClassMatchesTheDesktopEntryAndTheWindowCarriesTheIcon) {
    VirtualScreen screen;
    if (!screen.Problem().isEmpty()) GTEST_SKIP() << screen.Problem().toStdString();
    for (const char* tool : {"xdotool", "xprop"})
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is missing";

    TempHome home;
    RunningProgram program(TVRPLAYER_EXE, {},
                           {{"TVRPLAYER_HOME", home.Dir()},
                            {"QT_QPA_PLATFORM", "xcb"},
                            {"DISPLAY", screen.Display()},
                            {"WAYLAND_DISPLAY", ""},
                            {"RESOURCE_NAME", ""}});
    ASSERT_TRUE(program.Started());
    QString window;
    ASSERT_TRUE(program.WaitUntil(
        [&] {
            window = screen.Ask("xdotool", {"search", "--onlyvisible", "--class", "^tvrplayer$"}).section('\n', 0, 0);
            return !window.isEmpty();
        },
        20000))
        << "no visible window of class tvrplayer\n" << program.Errors().toStdString();

    const QString properties = screen.Ask("xprop", {"-id", window, "-len", "100000000", "WM_CLASS", "_NET_WM_ICON"});
    EXPECT_TRUE(properties.contains("WM_CLASS(STRING) = \"tvrplayer\", \"tvrplayer\"")) << properties.toStdString();
    // xprop draws each size of the icon under a heading of its own.
    for (const char* size : {"16 x 16", "48 x 48", "128 x 128"})
        EXPECT_TRUE(properties.contains(QStringLiteral("Icon (%1):").arg(size))) << "no icon of " << size;
    EXPECT_TRUE(program.End()) << program.Errors().toStdString();
}

}  // namespace
