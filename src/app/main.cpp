#include "app/main_window.h"
#include "options/options_form.h"
#include "platform/application.h"
#include "wizard/wizard_form.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    try {
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        TForm1 form1(arguments, QCoreApplication::applicationDirPath());
        TForm4 form4(form1.model);
        TForm5 form5(form1, form4);
        form1.ConnectWindows(form5, form4);
        form1.show();
        QApplication::exec();
    } catch (...) {
        Application::ShowException(std::current_exception());
    }
    return 0;
}
