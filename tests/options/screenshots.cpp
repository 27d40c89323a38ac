// options_screenshots <folder>: shows every page of the options window and the
// wizard on a small list and writes each as a PNG into the folder.

#include "fixture_server.h"
#include "list_fixture.h"
#include "options/online_page.h"
#include "options/options_window.h"
#include "options/checkable_rows.h"
#include "options/search_page.h"
#include "desktop/message_box.h"
#include "wizard/add_url_wizard.h"

#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <cstdio>

namespace {

// Handles the pending events first, so that the layout and repainting set off by the step before
// are done when the picture is taken. A picture that cannot be saved is named on stderr and the
// run goes on; the exit code stays 0.
void Grab(QWidget* window, const QString& folder, const QString& name) {
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + ".png");
    if (!window->grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    MessageBox::SetSilent(true);
    // QApplication has already taken its own options, such as -platform, out of argc, so exactly
    // one argument must be left. Otherwise the program ends with 2 before it writes a picture.
    if (argc != 2) {
        std::fprintf(stderr, "usage: options_screenshots <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Makes missing parent folders too and accepts a folder that exists. The result is not looked
    // at: a failure shows up as a line from Grab.
    QDir().mkpath(folder);

    // Declared first and so destroyed last, after the wizard and the window that are built on its
    // model and host.
    ListFixture fixture(MakeList(3, 6, 12));
    AddUrlWizard wizard(fixture.model);
    OptionsWindow form(fixture.host, wizard);
    fixture.browser.page = form.listPage;
    fixture.model.OpenList();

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

    // Both network pages with answers from a local server.
    FixtureServer server;
    QByteArray results = "<r>";
    for (int i = 0; i < 14; ++i)
        results += "<title>Search result " + QByteArray::number(i + 1) + " with a title of ordinary length</title><id>v" +
                   QByteArray::number(i) + "</id>";
    server.Route("/api2_rest?method=youtube.videos.list_by_tag&dev_id=Pz3nWq8HcYu&tag=concert",
                 FixtureServer::Response{.body = results + "</r>"});
    server.Route("/tavrimo/lists.php?id=tvrplayer",
                 FixtureServer::Response{.body = "<l><filename>music.tvr</filename><id>1</id><description>Concerts, "
                                                 "clips and interviews, gathered over a year; checked every week."
                                                 "</description><filename>news.tvr</filename><id>2</id>"
                                                 "<description>Daily news</description></l>"});
    // Both routes lie under the server's root, so one address serves both bases. It has to be set
    // before the search and the online lists below are asked for.
    fixture.host.services.youtubeBase = fixture.host.services.listServiceBase = server.Url();
    form.ShowPage(OptionsPage::SearchVideos);
    form.searchPage->searchText->setText("concert");
    form.searchPage->searchButton->click();
    for (int row : {0, 2, 3}) form.searchPage->resultRows->SetChecked(row, true);
    form.searchMainCategory->setCurrentIndex(1);
    // Fills the sub box for main category 1; only then is there an entry for setCurrentIndex(0) to
    // select.
    form.searchPage->ChooseMainCategory(1);
    form.searchPage->subCategory->setCurrentIndex(0);
    Grab(&form, folder, "options_search_results");
    form.ShowPage(OptionsPage::OnlinePlaylists);
    QApplication::processEvents();
    form.onlinePage->onlineLists->setCurrentRow(0);
    form.onlinePage->ShowDescription();
    Grab(&form, folder, "options_online_results");

    // Rows count within the level now shown: row 0 opens the first main category, and after that
    // row 1 opens its second sub-category, so the two shots need this order.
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
    // Each page is taken before Next is clicked, so the names must stand in the order of the
    // wizard's steps.
    for (const char* name : names) {
        Grab(&wizard, folder, name);
        wizard.nextButton->click();
    }
    return 0;
}
