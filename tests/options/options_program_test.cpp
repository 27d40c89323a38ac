// The real main window with the real options window on the offscreen platform,
// against a loopback service: a search whose results land in the list, a
// preview, and an online list downloaded and opened.
#include "app/main_window.h"
#include "playback/player_panel.h"
#include "app/side_windows.h"
#include "browser/list_browser.h"
#include "options/online_page.h"
#include "options/options_window.h"
#include "options/checkable_rows.h"
#include "options/search_page.h"
#include "playback_control/silent_video.h"
#include "playback_control/spy_movie.h"
#include "sources/fixture_server.h"
#include "support/process_events_until.h"
#include "support/temp_home.h"
#include "support/window_parts.h"
#include "wizard/add_url_wizard.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

using Response = FixtureServer::Response;

// Sets up one complete program per test. The settings and the list are written to the temporary
// home before the main window is built on that directory, and the side windows come last because
// they take the main window by reference. Tests add their routes to the server afterwards, before
// the action that sends the request.
struct Program {
    Program() {
        // The search base has a path of its own while the list base is the bare server address,
        // which is why the routes in the tests begin with /search/ for one and /tavrimo/ for the
        // other.
        home.Write("services.ini", "[services]\nsearchServiceBase=" + server.Url("/search").toUtf8() +
                                       "\nlistServiceBase=" + server.Url().toUtf8() + "\n");
        // Old short has titelid=1, the sub-category Shorts, whose mainid=1 is Films. It is
        // therefore reached by opening row 1 of the top level and then row 0.
        home.Write("data/data.tvr", "[main]\nname0=Music\nname1=Films\n[Title0]\nname=Live\nmainid=0\n"
                                    "[Title1]\nname=Shorts\nmainid=1\n[URL0]\nname=Old short\ntitelid=1\nurl=http://v/old\n");
        form = std::make_unique<MainWindow>(QStringList{}, home.Dir());
        // Replaced before anything is played, so that playback in these tests runs on SilentVideo
        // objects.
        form->PlayerControl()->SetVideoFactory([] { return std::make_unique<SilentVideo>(); });
        log = SpyOn(*form->PlayerControl());
        side = std::make_unique<SideWindows>(*form);
        options = &side->Options();
        // The window has to be shown, since isVisible() is false for children of a hidden window
        // and Shown() would then return nothing.
        form->show();
    }
    // A left click, or a double click, at a point of a widget, as the mouse sends them.
    static void Click(QWidget* w, QPointF at, bool twice) {
        // Qt reports a double click as press, release, double click, release: the second press is
        // replaced by the double-click event, not added to it.
        std::vector<QEvent::Type> types{QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
        if (twice) types.insert(types.end(), {QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease});
        for (QEvent::Type type : types) {
            // The last button argument is the set of buttons still held after the event, so it is
            // empty for a release and holds the left button otherwise.
            QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &event);
        }
    }
    void DoubleClickRow(int row) {
        // The row number is padded to two digits, so row 1 looks for "lbl01".
        QWidget* w = form->findChild<QWidget*>(QStringLiteral("lbl%1").arg(row, 2, 10, QChar('0')));
        // A failed ASSERT leaves only this helper, not the test that called it; the click is
        // skipped and the test's next check runs on.
        ASSERT_NE(w, nullptr);
        Click(w, QPointF(2, 2), true);
    }
    // Walks the browser's row slots in order and keeps the texts of the visible ones, so the
    // result is the current level as the user sees it, from top to bottom.
    QStringList Shown() const {
        const ListBrowser& rows = Part<ListBrowser>(*form, "listBrowser");
        QStringList names;
        for (int r = 0; r < rows.rowCount; ++r)
            if (rows.rowPanels[r]->isVisible()) names << rows.rowLabels[r]->text();
        return names;
    }

    // The order of these members matters for teardown: they are destroyed from the last to the
    // first, so the side windows go before the main window they refer to, and the server and the
    // home directory outlive both. The options pointer owns nothing and points into the side
    // windows.
    FixtureServer server;
    TempHome home;
    std::unique_ptr<MainWindow> form;
    std::shared_ptr<QStringList> log;
    std::unique_ptr<SideWindows> side;
    OptionsWindow* options = nullptr;
};

TEST(OptionsProgram, SearchedVideosAreAddedToTheListAndPreviewedInThePlayer) {
    Program p;
    p.home.Write("clip one.flv", "not really a video");
    // The route includes the query, with the space of "live music" sent as %20 and the site that
    // belongs to index 1 of the service box. Only the first result points to a file that exists,
    // as it is the one played later.
    p.server.Route("/search/search.php?site=google&string=live%20music",
                   Response{.contentType = "text/xml",
                            .body = "<r><v><title>Concert</title><url>" + p.home.File("clip one.flv").toUtf8() +
                                    "</url></v><v><title>Interview</title><url>http://v/2</url></v>"
                                    "<v><title>Encore</title><url>http://v/3</url></v></r>"});
    p.options->ShowPage(OptionsPage::SearchVideos);
    SearchPage& page = *p.options->searchPage;
    ASSERT_TRUE(page.isVisible());
    page.searchText->setText("live music");
    page.searchService->setCurrentIndex(1);
    page.searchButton->click();
    // The reply arrives through the event loop, so the rows cannot be read directly after the
    // click.
    ASSERT_TRUE(ProcessEventsUntil([&] { return page.resultRows->rowCount() == 3; }));
    // The user ticks the check boxes of the first and the last row.
    for (int row : {0, 2}) {
        // The check box sits at the left end of the row. Half the row's height is used as the
        // distance from the left edge: in a row 20 pixels high the click lands 10 pixels in.
        const QRect rect = page.searchResults->visualRect(page.resultRows->index(row));
        p.Click(page.searchResults->viewport(), QPointF(rect.left() + rect.height() / 2.0, rect.center().y()), false);
    }
    // Stops here if the clicks missed the boxes, since the list checks below would then fail for a
    // misleading reason.
    ASSERT_TRUE(page.resultRows->IsChecked(0) && !page.resultRows->IsChecked(1) && page.resultRows->IsChecked(2));
    // The user picks "Films", then its sub-category "Shorts".
    EXPECT_EQ(p.options->searchMainCategory->count(), 2);
    p.options->searchMainCategory->setCurrentIndex(1);
    // setCurrentIndex() does not send activated(), which Qt emits only for a choice by the user,
    // so the test sends it to have the sub-category box filled.
    emit p.options->searchMainCategory->activated(1);
    // Only Shorts belongs to Films; Live, under Music, must not be offered.
    ASSERT_EQ(page.subCategory->count(), 1);
    page.subCategory->setCurrentIndex(0);
    page.addSelectedButton->click();

    // Adding the videos leaves the main window on its top level, so the test has to open Films and
    // then Shorts to see them.
    EXPECT_EQ(p.Shown(), (QStringList{"Music", "Films"}));
    p.DoubleClickRow(1);
    p.DoubleClickRow(0);
    // The ticked results follow the entry that was there, in the order of the search, and the
    // unticked Interview is left out.
    EXPECT_EQ(p.Shown(), (QStringList{"Old short", "Concert", "Encore"}));

    // A double click on a result hides the options window and plays it with no
    // information display.
    const QRect first = page.searchResults->visualRect(page.resultRows->index(0));
    // The centre of the row is well away from the check box at its left end.
    p.Click(page.searchResults->viewport(), QPointF(first.center()), true);
    EXPECT_FALSE(p.options->isVisible());
    EXPECT_TRUE(p.form->PlayerControl()->Movie().endsWith("player.swf"));
    ASSERT_NE(p.form->PlayerControl()->RunningMovie(), nullptr);
    // Compares only the part of the file name before the space, so it does not matter how the
    // space is written in the variable.
    EXPECT_TRUE(p.form->PlayerControl()->RunningMovie()->GetVariable("url").contains("clip"));
    // The result does have a title, Concert, but a preview must not pass it to the player.
    EXPECT_TRUE(p.form->PlayerControl()->RunningMovie()->GetVariable("titel").isEmpty());
    EXPECT_TRUE(p.log->contains("cmdInfo=no")) << qPrintable(p.log->join("\n"));
    // filter() keeps the log lines containing "start ", so this proves that the double click
    // started playback once and not twice.
    EXPECT_EQ(p.log->filter("start ").size(), 1) << qPrintable(p.log->join("\n"));
    EXPECT_TRUE(p.form->Playback().playSession.Loaded());
    EXPECT_TRUE(p.form->Playback().playSession.ShowsPlayerMovie());
}

TEST(OptionsProgram, AnOnlineListIsDownloadedAndOpenedInTheMainWindow) {
    Program p;
    p.server.Route("/tavrimo/lists.php?id=tvrplayer",
                   Response{.contentType = "text/xml",
                            .body = "<lists><list><filename>shared.tvr</filename><id>5</id>"
                                    "<description>Shared by a friend</description></list></lists>"});
    // The listid=5 comes from the id in the reply above, so the download succeeds only if the id
    // of the chosen row is sent back.
    p.server.Route("/tavrimo/getlist.php?id=tvrplayer&listid=5",
                   Response{.contentType = "text/plain", .body = "[main]\nname0=Cartoons\nname1=Sports\n"});
    // The main menu's way in.
    p.form->findChild<QAction*>("loadOnlineListAction")->trigger();
    OnlinePage& page = *p.options->onlinePage;
    // The result is not checked here, because the count on the next line fails with the actual
    // number if the wait runs out.
    ProcessEventsUntil([&] { return page.onlineLists->count() > 0; });
    ASSERT_EQ(page.onlineLists->count(), 1);
    page.onlineLists->setCurrentRow(0);
    // setCurrentRow() sends no itemClicked(), so the signal is sent by hand; the double click
    // below is made the same way.
    emit page.onlineLists->itemClicked(page.onlineLists->item(0));
    EXPECT_EQ(page.descriptionLabel->text(), "Shared by a friend");
    emit page.onlineLists->itemDoubleClicked(page.onlineLists->item(0));
    // Relies on Downloading() being true as soon as the double click has been handled; otherwise
    // the wait would end before the list had arrived.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !page.Downloading(); }));
    // The list is stored under the file name the service gave, next to the program's own list,
    // which must still be there afterwards.
    EXPECT_EQ(p.form->Model().listPath, p.home.File("data/shared.tvr"));
    EXPECT_EQ(p.Shown(), (QStringList{"Cartoons", "Sports"}));
    EXPECT_EQ(p.home.Read("data/data.tvr").left(6), "[main]");
}

// "Follow..." on the wizard's page follows the typed address as the list
// menu's does: the wizard makes way, and the feed becomes a sub-category under
// "Following", with its entries, shown in the window.
TEST(OptionsProgram, TheWizardsFollowButtonFollowsTheTypedFeed) {
    // The feed goes the whole way: from the typed address through the request to the list file and
    // the rows in the window, and then up again level by level.
    Program p;
    p.server.Route("/channel.atom",
                   Response{.contentType = "application/atom+xml",
                            .body = "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\">"
                                    "<title>Loop Channel</title>"
                                    "<entry><id>e2</id><title>Second clip</title><link href=\"http://v.test/2\"/></entry>"
                                    "<entry><id>e1</id><title>First clip</title><link href=\"http://v.test/1\"/></entry>"
                                    "</feed>"});
    AddUrlWizard& wizard = p.side->Wizard();
    wizard.ShowNonModal();
    // Three steps forward from the first page reach the page with the address field, which the
    // next line confirms before anything is typed.
    for (int page = 0; page < 3; ++page) wizard.nextButton->click();
    ASSERT_EQ(wizard.pages->currentWidget(), wizard.itemPage);
    wizard.itemAddress->setText(p.server.Url("/channel.atom"));
    auto* follow = wizard.findChild<QPushButton*>("followButton");
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->isVisible());
    follow->click();
    EXPECT_FALSE(wizard.isVisible());
    // The rows appear only after the feed has been fetched and read, so the wait is for the final
    // list, in the feed's order with Second clip first.
    ASSERT_TRUE(ProcessEventsUntil([&] { return p.Shown() == QStringList{"Second clip", "First clip"}; }))
        << p.Shown().join(", ").toStdString();
    // One request is enough for both the feed's title and its entries; a second one would mean it
    // was fetched again.
    ASSERT_EQ(p.server.Requests().size(), 1u);
    EXPECT_EQ(p.server.Requests()[0].target, "/channel.atom");
    const QByteArray list = p.home.Read("data/data.tvr");
    // Music and Films hold numbers 0 and 1, so Following becomes main category 2. The feed's
    // sub-category is also number 2, after Live and Shorts, which is why mainid=2 and titelid=2
    // below refer to different things.
    EXPECT_TRUE(list.contains("name2=Following\n")) << list.toStdString();
    EXPECT_TRUE(list.contains("[Title2]\nname=Loop Channel\nmainid=2\nfollow=" + p.server.Url("/channel.atom").toUtf8()))
        << list.toStdString();
    EXPECT_TRUE(list.contains("name=Second clip\ntitelid=2\nurl=http://v.test/2\n")) << list.toStdString();
    // Up from the entries: the sub-category under "Following".
    Part<ListBrowser>(*p.form, "listBrowser").GoUpOneLevel();
    // Only the feed is under Following, as the other sub-categories belong to Music and Films.
    EXPECT_EQ(p.Shown(), QStringList{"Loop Channel"});
    Part<ListBrowser>(*p.form, "listBrowser").GoUpOneLevel();
    EXPECT_EQ(p.Shown(), (QStringList{"Music", "Films", "Following"}));
    // The address typed stays on the wizard's page.
    EXPECT_EQ(wizard.itemAddress->text(), p.server.Url("/channel.atom"));

    // Nothing typed: the list menu's question asks for the address.
    wizard.ShowNonModal();
    for (int page = 0; page < 3; ++page) wizard.nextButton->click();
    wizard.itemAddress->clear();
    follow->click();
    // Searched from the main window, since the question belongs to it and not to the wizard. That
    // click() has returned while the dialog is still visible shows that it does not block its
    // caller.
    auto* asked = p.form->findChild<QInputDialog*>("followDialog");
    ASSERT_NE(asked, nullptr);
    EXPECT_TRUE(asked->isVisible());
    // Dismisses the question without an address, so nothing more is followed before the program is
    // torn down.
    asked->reject();
}

}  // namespace
