#include "app/main_window.h"
#include "options/options_window.h"
#include "platform/application.h"
#include "wizard/add_url_wizard.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    try {
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        MainWindow mainWindow(arguments, QCoreApplication::applicationDirPath());
        AddUrlWizard wizard(mainWindow.Model());
        OptionsWindow options(mainWindow, wizard);
        mainWindow.ConnectWindows(options, wizard);
        // A signal during start-up has asked the program to end already.
        if (!Application::QuitRequested()) {
            mainWindow.show();
            QApplication::exec();
        }
    } catch (...) {
        Application::ShowException(std::current_exception());
    }
    return 0;
}
