#include "app/main_window.h"
#include "options/options_form.h"
#include "options/options_host.h"
#include "platform/application.h"
#include "wizard/wizard_form.h"

namespace {

// What the options window reaches of the main window.
class MainWindowOptions : public OptionsHost {
public:
    explicit MainWindowOptions(TForm1& window) : window_(window) {}
    ListModel& Model() override { return window_.model; }
    ListView& Browser() override { return window_.browser; }
    QCheckBox* InfoDisplayBox() override { return window_.infoDisplay; }
    QCheckBox* PlayNextFileBox() override { return window_.playNextFile; }
    QCheckBox* ShowLogoBox() override { return window_.showLogo; }
    QString ProgramDir() const override { return window_.programDir; }

private:
    TForm1& window_;
};

}  // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    try {
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        TForm1 form1(arguments, QCoreApplication::applicationDirPath());
        MainWindowOptions options(form1);
        TForm4 form4(form1.model);
        TForm5 form5(options, form4);
        form1.show();
        QApplication::exec();
    } catch (...) {
        Application::ShowException(std::current_exception());
    }
    return 0;
}
