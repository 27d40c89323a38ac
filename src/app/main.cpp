#include "app/main_window.h"
#include "options/options_window.h"
#include "platform/application.h"
#include "wizard/add_url_wizard.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    try {
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        MainWindow form1(arguments, QCoreApplication::applicationDirPath());
        AddUrlWizard form4(form1.model);
        OptionsWindow form5(form1, form4);
        form1.ConnectWindows(form5, form4);
        form1.show();
        form1.CheckForUpdate();
        QApplication::exec();
    } catch (...) {
        Application::ShowException(std::current_exception());
    }
    return 0;
}
