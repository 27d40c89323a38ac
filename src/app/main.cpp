#include "app/main_window.h"
#include "app/application_icon.h"
#include "playlist/open_targets.h"
#include "app/side_windows.h"
#include "app/skin_preload.h"
#include "app/start_files.h"
#include "browser/following_controls.h"
#include "desktop/first_paint.h"
#include "desktop/guarded.h"
#include "desktop/mpris.h"
#include "desktop/single_window.h"
#include "formats/bmp_reader.h"
#include "platform/application.h"
#include "platform/program_dir.h"
#include "sources/yt_dlp_update.h"
#include "sources/yt_dlp_warm_up.h"
#include "skin/skin_kit.h"
#include "sources/follow_command.h"

#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    if (const std::optional<int> exitCode = RunFollowingCommandLine(argc, argv)) return *exitCode;
    // The program folder and the start skin, worked out as the window does: the
    // skin is read while the application connects to the display. The
    // arguments are the raw ones, before the toolkit takes its own options out;
    // any package among them leaves the reading to the window.
    const QString executableDir = ExecutableDir();
    const QString programDir = ResolveProgramDir(executableDir);
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i) rawArguments << QString::fromLocal8Bit(argv[i]);
    // Set before the worker starts: the image readers' limit is one setting
    // for the whole process.
    LimitImageAllocations();
    if (const std::optional<int> updated = RunYtDlpUpdateCommand(argc, argv, programDir)) return *updated;
    if (const std::optional<int> exitCode = RunSkinKitCommand(argc, argv)) return *exitCode;
    SkinPreload skinPreload(PlannedStartSkin(rawArguments, programDir), programDir + "skins/~tmp");
    Application app(argc, argv);
    try {
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        // "--new-window" runs a copy of its own even when one runs already.
        const bool newWindow = arguments.removeAll(QStringLiteral("--new-window")) > 0;
        QStringList requests;
        for (const QString& argument : arguments) requests << AbsoluteRequest(argument, QDir::currentPath());
        const QString busName = SingleWindowBusName(programDir);
        // One window: the copy that runs opens what this start was given.
        if (!newWindow && HandOverToRunningCopy(DesktopBusConnection(), busName, requests)) return 0;
        SingleWindowService singleWindow;
        const SingleWindowService::Registration registration = singleWindow.Register(DesktopBusConnection(), busName);
        SetApplicationIcon();
        MainWindow mainWindow(requests, executableDir, &skinPreload);
        if (registration == SingleWindowService::Registration::HeldElsewhere) {
            mainWindow.KeepSettingsReadOnly();
            std::fprintf(stderr, "TVRPlayer: another copy runs in this program folder; this one keeps the settings "
                                 "as they are\n");
        }
        QObject::connect(&singleWindow, &SingleWindowService::openRequested, &mainWindow,
                         [&mainWindow](const QStringList& opened) {
                             RunGuarded([&] { mainWindow.OpenFromOutside(opened); });
                         });
        // The options window and the wizard are made when first asked for.
        mainWindow.following->Serve(singleWindow);
        SideWindows sideWindows(mainWindow);
        // A signal during start-up has asked the program to end already.
        if (!Application::QuitRequested()) {
            // The update check is not needed for the first picture: its
            // network start-up waits until the window is up.
            AfterFirstPaint(mainWindow, [&mainWindow, programDir] {
                mainWindow.CheckForUpdate();
                WarmUpYtDlpSoon(mainWindow.Model(), programDir);
                mainWindow.following->Start();
            });
            mainWindow.show();
            QApplication::exec();
        }
    } catch (...) {
        ShowError(std::current_exception());
    }
    return 0;
}
