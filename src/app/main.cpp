#include "app/main_window.h"
#include "app/application_icon.h"
#include "app/side_windows.h"
#include "desktop/guarded.h"
#include "platform/application.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    SetApplicationIcon();
    try {
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        MainWindow mainWindow(arguments, QCoreApplication::applicationDirPath());
        // The options window and the wizard are made when first asked for.
        SideWindows sideWindows(mainWindow);
        // A signal during start-up has asked the program to end already.
        if (!Application::QuitRequested()) {
            mainWindow.show();
            mainWindow.CheckForUpdate();
            QApplication::exec();
        }
    } catch (...) {
        ShowError(std::current_exception());
    }
    return 0;
}
