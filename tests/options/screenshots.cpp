// options_screenshots <folder>: shows every page of the options window and the
// wizard on a small list and writes each as a PNG into the folder.

#include "list_fixture.h"
#include "options/options_window.h"
#include "platform/message_box.h"
#include "wizard/add_url_wizard.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <cstdio>

namespace {

void Grab(QWidget* window, const QString& folder, const QString& name) {
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + ".png");
    if (!window->grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    MessageBox::SetSilent(true);
    if (argc != 2) {
        std::fprintf(stderr, "usage: options_screenshots <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    ListFixture fixture(MakeList(3, 6, 12));
    AddUrlWizard wizard(fixture.model);
    OptionsWindow form(fixture.host, wizard);
    fixture.browser.page = form.listPage;
    fixture.browser.ResetToMain();

    const struct {
        OptionsPage page;
        const char* name;
    } pages[] = {{OptionsPage::GeneralSettings, "options_general"}, {OptionsPage::SearchVideos, "options_search"},
                 {OptionsPage::HtmlParser, "options_html"},         {OptionsPage::OnlinePlaylists, "options_online"},
                 {OptionsPage::About, "options_about"},             {OptionsPage::List, "options_list_main"}};
    for (const auto& p : pages) {
        form.ShowPage(p.page);
        Grab(&form, folder, p.name);
    }
    fixture.browser.OpenRow(0);
    fixture.browser.SelectRow(1);
    Grab(&form, folder, "options_list_titles");
    fixture.browser.OpenRow(1);
    fixture.browser.SelectRow(0);
    form.listPage->newName->setText("New clip");
    Grab(&form, folder, "options_list_items");
    form.close();

    wizard.ShowNonModal();
    const char* names[] = {"wizard_intro", "wizard_main", "wizard_sub", "wizard_item"};
    for (const char* name : names) {
        Grab(&wizard, folder, name);
        wizard.nextButton->click();
    }
    return 0;
}
