#include "app/main_window.h"
#include "options/options_window.h"
#include "platform/application.h"
#include "platform/first_paint.h"
#include "wizard/add_url_wizard.h"

#include <memory>

int main(int argc, char** argv) {
    Application app(argc, argv);
    try {
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        MainWindow mainWindow(arguments, QCoreApplication::applicationDirPath());
        // The wizard and then the options window are made once the main window
        // has its first picture: both start hidden, and the player shows sooner.
        std::unique_ptr<AddUrlWizard> wizard;
        std::unique_ptr<OptionsWindow> options;
        AfterFirstPaint(mainWindow, [&] {
            wizard = std::make_unique<AddUrlWizard>(mainWindow.Model());
            options = std::make_unique<OptionsWindow>(mainWindow, *wizard);
            mainWindow.ConnectWindows(*options, *wizard);
        });
        // A signal during start-up has asked the program to end already.
        if (!Application::QuitRequested()) {
            mainWindow.show();
            mainWindow.CheckForUpdate();
            QApplication::exec();
        }
    } catch (...) {
        Application::ShowException(std::current_exception());
    }
    return 0;
}
