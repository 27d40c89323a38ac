#include "app/main_window.h"
#include "app/application_icon.h"
#include "app/open_targets.h"
#include "app/side_windows.h"
#include "desktop/first_paint.h"
#include "desktop/guarded.h"
#include "desktop/mpris.h"
#include "desktop/single_window.h"
#include "platform/application.h"
#include "platform/program_dir.h"

#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    Application app(argc, argv);
    try {
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        // "--new-window" runs a copy of its own even when one runs already.
        const bool newWindow = arguments.removeAll(QStringLiteral("--new-window")) > 0;
        QStringList requests;
        for (const QString& argument : arguments) requests << AbsoluteRequest(argument, QDir::currentPath());
        const QString busName = SingleWindowBusName(ResolveProgramDir(QCoreApplication::applicationDirPath()));
        // One window: the copy that runs opens what this start was given.
        if (!newWindow && HandOverToRunningCopy(DesktopBusConnection(), busName, requests)) return 0;
        SingleWindowService singleWindow;
        const SingleWindowService::Registration registration = singleWindow.Register(DesktopBusConnection(), busName);
        SetApplicationIcon();
        MainWindow mainWindow(requests, QCoreApplication::applicationDirPath());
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
        SideWindows sideWindows(mainWindow);
        // A signal during start-up has asked the program to end already.
        if (!Application::QuitRequested()) {
            // The update check is not needed for the first picture: its
            // network start-up waits until the window is up.
            AfterFirstPaint(mainWindow, [&mainWindow] { mainWindow.CheckForUpdate(); });
            mainWindow.show();
            QApplication::exec();
        }
    } catch (...) {
        ShowError(std::current_exception());
    }
    return 0;
}
