/*
 * Runs a SearchPage against a local HTTP server and a list in a temporary home folder, then
 * compares the rows, addresses, messages and the list file with what is expected. SearchPageTest
 * owns the server, the list and the page, and its helpers type, pick, click and tick as a user
 * would. A test routes the exact target of a request before it starts the search. YtDlpTest adds a
 * script named yt-dlp at the front of PATH and waits for SearchDone itself, because Search returns
 * right after the click for that service.
 */
#include "list_fixture.h"

#include "fixture_server.h"
#include "options/search_page.h"
#include "support/process_events_until.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListView>
#include "options/checkable_rows.h"
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using Response = FixtureServer::Response;

// The address of a row comes from the id here, so the url element must leave no trace in the
// results. The second title holds line breaks and runs of blanks that have to shrink to single
// spaces.
const QByteArray kYouTubeAnswer =
    "<?xml version=\"1.0\"?><ut_response status=\"ok\"><video_list>"
    "<video><author>a</author><id>abc</id><title>First &amp; best</title><url>http://ignored/1</url></video>"
    "<video><id>xyz</id><title>\n      Second video\n      over two lines  </title></video>"
    "</video_list></ut_response>";
// Here the address is the url element itself, with &amp; read as &. The second video has no id and
// still gets its address.
const QByteArray kScriptAnswer =
    "<results><video><id>99</id><title>Google one</title><url>http://video.google.com/videoplay?docid=-12&amp;hl=en</url></video>"
    "<video><title>Google two</title><url>http://video.google.com/videoplay?docid=34</url></video></results>";

// The members are built in the order server, fixture, page, since the page needs fixture.host;
// they go in reverse, so the page never outlives its host. Each test gets a new set.
struct SearchPageTest : ::testing::Test {
    SearchPageTest() : fixture(MakeList(2, 2, 12)), page(fixture.host) {
        ServiceSettings& s = fixture.host.services;
        s.youtubeBase = server.Url("/yt");
        s.searchServiceBase = server.Url("/script");
        // One second instead of a long wait: a request that gets no answer fails its test soon.
        fixture.host.http.SetTimeout(1000);
        // The page stands alone here, without the options window, so the test fills the main box
        // from the model's categories itself.
        page.mainCategory->addItems(Column(fixture.model.categories, &ListCategory::name));
    }
    // Types the text, picks the service and runs the search the way the button does.
    QString Search(const QString& text, SearchService service) {
        page.searchText->setText(text);
        page.searchService->setCurrentIndex(page.searchService->findData(int(service)));
        bool done = false;
        // Connected before the click, so a SearchDone sent while the click is still being handled
        // counts as well.
        const auto connection = QObject::connect(&page, &SearchPage::SearchDone, [&] { done = true; });
        const QString messages = StderrOf([&] {
            page.searchButton->click();
            // A yt-dlp search is waited for by its own tests.
            if (service != SearchService::YtDlp) {
                EXPECT_TRUE(ProcessEventsUntil([&] { return done; }));
            }
        });
        // The slot refers to the local variable done. The page lives on and can send SearchDone
        // again, so the connection must be gone before this returns.
        QObject::disconnect(connection);
        return messages;
    }
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < page.resultRows->rowCount(); ++i) rows << page.resultRows->Title(i);
        return rows;
    }
    void Check(int row) { page.resultRows->SetChecked(row, true); }
    // Sends the view's signal directly instead of mouse events, which works on a hidden page too.
    // The row is made current first, as a real double click would do.
    void DoubleClick(int row) {
        const QModelIndex index = page.resultRows->index(row);
        page.searchResults->setCurrentIndex(index);
        emit page.searchResults->doubleClicked(index);
    }
    // The order matters: ChooseMainCategory refills the sub box, so the sub index can be set only
    // after it. A sub of -1 leaves no sub-category chosen.
    void ChooseDestination(int category, int sub) {
        page.mainCategory->setCurrentIndex(category);
        page.ChooseMainCategory(category);
        page.subCategory->setCurrentIndex(sub);
    }

    FixtureServer server;
    ListFixture fixture;
    SearchPage page;
};

TEST_F(SearchPageTest, HasTheControlsOfThePage) {
    EXPECT_EQ(page.searchLabel->text(), "Search:");
    EXPECT_EQ(page.searchButton->text(), "Search");
    EXPECT_EQ(page.destinationLabel->text(), "Select folders to add the items you selected in the list above:");
    EXPECT_EQ(page.mainCategoryLabel->text(), "Main");
    EXPECT_EQ(page.subCategoryLabel->text(), "Sub:");
    EXPECT_EQ(page.addSelectedButton->text(), "Add Selected");
    EXPECT_EQ(page.searchService->currentText(), "YouTube");
    QStringList services;
    // Only the first three entries are read, because a fourth one for yt-dlp follows when that
    // program is on PATH.
    for (int i = 0; i < 3; ++i) services << page.searchService->itemText(i);
    EXPECT_EQ(services, (QStringList{"YouTube", "Google Video", "DailyMotion"}));
    EXPECT_TRUE(page.resultRows->rowCount() == 0 && page.searchText->text().isEmpty());
}

// Each service's request, and how its answer becomes rows and addresses.
TEST_F(SearchPageTest, EachServiceIsAskedAndReadAsItsFormatSays) {
    const struct {
        SearchService service;
        QString text;
        QByteArray target;
        QByteArray answer;
        QStringList rows;
        QStringList urls;
    } cases[] = {
        {SearchService::YouTube, "cats & dogs #1 caf\u00e9",
         "/yt/api2_rest?method=youtube.videos.list_by_tag&dev_id=Pz3nWq8HcYu&tag=cats%20%26%20dogs%20%231%20caf%C3%A9",
         kYouTubeAnswer, {"First & best", "Second video over two lines"},
         {server.Url("/yt") + "/watch?v=abc", server.Url("/yt") + "/watch?v=xyz"}},
        {SearchService::GoogleVideo, "news", "/script/search.php?site=google&string=news", kScriptAnswer,
         {"Google one", "Google two"},
         {"http://video.google.com/videoplay?docid=-12&hl=en", "http://video.google.com/videoplay?docid=34"}},
        {SearchService::DailyMotion, "a+b", "/script/search.php?site=dailymotion&string=a%2Bb", kScriptAnswer,
         {"Google one", "Google two"},
         {"http://video.google.com/videoplay?docid=-12&hl=en", "http://video.google.com/videoplay?docid=34"}},
    };
    for (const auto& c : cases) {
        server.Route(c.target, Response{.contentType = "text/xml", .body = c.answer});
        const QString messages = Search(c.text, c.service);
        EXPECT_EQ(messages, "") << c.target.constData();
        EXPECT_EQ(server.Requests().back().target, c.target);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(page.searchResultTitles, c.rows);
        // Titles and addresses are two lists joined by row number: the address of row 1 is
        // searchResultUrls[1].
        EXPECT_EQ(page.searchResultUrls, c.urls);
        for (int i = 0; i < page.resultRows->rowCount(); ++i) EXPECT_FALSE(page.resultRows->IsChecked(i));
        // The answer is kept byte for byte in this scratch file, and each search replaces the one
        // before.
        EXPECT_EQ(fixture.home.Read("data/bestand.xml"), c.answer);
    }
}

TEST_F(SearchPageTest, BadAnswersGiveAMessageOrFewerRowsAndNeverTheRowsOfTheSearchBefore) {
    // Keeps the stalled case short and fixes the \"0.3 seconds\" expected in its message.
    fixture.host.http.SetTimeout(300);
    QByteArray bomb = "<!DOCTYPE b [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    // Each entity repeats the one before it ten times: a1 is ten times a, a2 a hundred times, and
    // a8 would be 100 million times. The expected result is that the title read before the entity
    // is used stays as a row and the big one never becomes one.
    for (int i = 1; i <= 8; ++i) {
        const QByteArray prev = i == 1 ? "&a;" : "&a" + QByteArray::number(i - 1) + ";";
        bomb += "<!ENTITY a" + QByteArray::number(i) + " \"" + prev.repeated(10) + "\">";
    }
    bomb += "]><r><title>Early</title><id>e1</id><title>&a8;</title></r>";
    const QString closed = "http://127.0.0.1:" + QString::number(FixtureServer::ClosedPort());
    // The list of addresses may be shorter than the list of rows: three titles with a single id
    // give three rows, of which only row 0 has an address.
    const struct {
        const char* name;
        QString base;  // the YouTube base for the second search
        Response answer;
        QStringList rows;
        QStringList urls;
        const char* message;  // part of the error shown; empty: none
    } cases[] = {
        {"unreachable", closed, {}, {}, {}, "127.0.0.1"},
        {"404", server.Url("/gone"), {.status = 404}, {}, {}, "404"},
        {"stalled", server.Url("/stall"), {.hang = true}, {}, {}, "0.3 seconds"},
        {"not XML", server.Url("/html"), {.body = "<html><body>Sorry<br></body></html>"}, {}, {}, ""},
        {"an XML bomb", server.Url("/bomb"), {.contentType = "text/xml", .body = bomb}, {"Early"},
         {server.Url("/bomb") + "/watch?v=e1"}, ""},
        {"more titles than ids", server.Url("/uneven"),
         {.body = "<r><id>1</id><title>A</title><title>B</title><title>C</title></r>"}, {"A", "B", "C"},
         {server.Url("/uneven") + "/watch?v=1"}, ""},
    };
    for (const auto& c : cases) {
        ServiceSettings& s = fixture.host.services;
        // The case before left its own base behind, so the good one is put back for the first
        // search.
        s.youtubeBase = server.Url("/yt");
        server.Route("/yt/api2_rest?method=youtube.videos.list_by_tag&dev_id=Pz3nWq8HcYu&tag=first",
                     Response{.body = kYouTubeAnswer});
        Search("first", SearchService::YouTube);
        // Two rows must be there before the bad answer comes; otherwise an empty result would not
        // show that old rows are removed.
        ASSERT_EQ(Rows().size(), 2) << c.name;

        // Takes effect without a new page, as the base is read for each search.
        s.youtubeBase = c.base;
        // A route is a path without the server's address, so that part is cut off: the base of the
        // 404 case leaves /gone. In the unreachable case the request goes to another port and
        // never asks for this route.
        server.Route((c.base.mid(server.Url().size()) +
                      "/api2_rest?method=youtube.videos.list_by_tag&dev_id=Pz3nWq8HcYu&tag=second")
                         .toUtf8(),
                     c.answer);
        const QString messages = Search("second", SearchService::YouTube);
        EXPECT_EQ(Rows(), c.rows) << c.name;
        EXPECT_EQ(page.searchResultUrls, c.urls) << c.name;
        if (*c.message) EXPECT_TRUE(messages.contains(c.message)) << c.name << ": " << qPrintable(messages);
        else EXPECT_EQ(messages, "") << c.name;
    }
}

TEST_F(SearchPageTest, AScratchFileThatCannotBeWrittenEndsTheSearchWithAMessage) {
    server.Route("/yt/api2_rest?method=youtube.videos.list_by_tag&dev_id=Pz3nWq8HcYu&tag=x", Response{.body = kYouTubeAnswer});
    // A folder stands where the scratch file should go, so opening it for writing fails even for
    // root, whom missing file rights would not stop. The folder inside keeps it from being removed
    // as an empty one.
    QDir().mkpath(fixture.home.File("data/bestand.xml/blocked"));
    const QString messages = Search("x", SearchService::YouTube);
    EXPECT_TRUE(messages.contains("Unable to write to")) << qPrintable(messages);
    EXPECT_EQ(page.resultRows->rowCount(), 0);
}

TEST_F(SearchPageTest, ADoubleClickHidesTheWindowAndPreviewsRowsThatHaveAnAddress) {
    // Two titles but one id: row 0 has an address and row 1 has none.
    server.Route("/yt/api2_rest?method=youtube.videos.list_by_tag&dev_id=Pz3nWq8HcYu&tag=x",
                 Response{.body = "<r><id>abc</id><title>One</title><title>Two</title></r>"});
    Search("x", SearchService::YouTube);
    // A widget that was never shown counts as not visible, so without this the check for hiding
    // would pass by itself. Row 1 is tried first, because row 0 hides the page.
    page.show();
    ASSERT_TRUE(page.isVisible());
    DoubleClick(1);  // no address: nothing happens
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(fixture.host.previews.isEmpty());
    DoubleClick(0);
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(fixture.host.previews, QStringList{server.Url("/yt") + "/watch?v=abc"});
}

TEST_F(SearchPageTest, TheSubBoxShowsTheChosenCategorysSubCategoriesAndLeavesTheBrowserAlone) {
    // Five sub-categories spread over two main ones; numbers 1 and 3 belong to main category 1.
    // The file is replaced under the model, so OpenList has to read it again.
    fixture.home.Write("data/data.tvr", MakeList(2, 5, 0));
    fixture.model.OpenList();
    fixture.browser.OpenRow(0);  // the browser shows the sub-categories of Main 0
    const QStringList shown = Column(fixture.model.ShownTitles(), &ListTitle::name);
    ChooseDestination(1, -1);
    QStringList subs;
    for (int i = 0; i < page.subCategory->count(); ++i) subs << page.subCategory->itemText(i);
    EXPECT_EQ(subs, (QStringList{"Title 1", "Title 3"}));
    // Turns a position in the box into the sub-category's number in the list: position 0 stands
    // for 1 and position 1 for 3.
    EXPECT_EQ(page.subCategorySections, (QList<int>{1, 3}));
    EXPECT_EQ(page.subCategory->currentIndex(), -1);
    EXPECT_EQ(Column(fixture.model.ShownTitles(), &ListTitle::name), shown);
    // Refilling the main box (the window shown again) empties the sub box.
    page.mainCategory->clear();
    EXPECT_EQ(page.subCategory->count(), 0);
}

TEST_F(SearchPageTest, AddSelectedWritesTheCheckedRowsWithAnAddressInRowOrder) {
    server.Route("/script/search.php?site=google&string=x",
                 Response{.body = "<r><title>T0</title><url>http://v/0</url><title>T1</title><url>http://v/1</url>"
                                  "<title>T2</title><url>http://v/2</url><title>T3</title><url>http://v/3</url>"
                                  "<title>No address</title></r>"});
    // The list starts with 12 items, URL0 to URL11, so the first new one is URL12 and three new
    // ones make 15. In the second case row 4 has no address and is dropped, and T1 still takes
    // URL12, so the numbers have no gap. With nothing ticked the usual message appears and the
    // list stays as it was; a missing sub-category gives a message of its own.
    const struct {
        const char* name;
        int category, sub;
        QList<int> checked;
        QStringList added;  // new lines of the list, as sorted by DumpOf
        const char* message;
        int itemCount;
    } cases[] = {
        {"three rows into URL12-URL14", 1, 0, {0, 2, 3},
         {"URL12/name=T0", "URL12/titelid=1", "URL12/url=http://v/0", "URL13/name=T2", "URL13/titelid=1",
          "URL13/url=http://v/2", "URL14/name=T3", "URL14/titelid=1", "URL14/url=http://v/3"},
         "The selection has been added!", 15},
        {"a row without an address is left out", 0, 0, {4, 1},
         {"URL12/name=T1", "URL12/titelid=0", "URL12/url=http://v/1"}, "The selection has been added!", 13},
        {"nothing checked", 0, 0, {}, {}, "The selection has been added!", 12},
        {"no sub-category chosen", 0, -1, {0}, {}, "You have to select a category first!", 12},
    };
    for (const auto& c : cases) {
        // A new list for each case, as the one before may have added items and the numbers must
        // start at URL12 again.
        const QByteArray list = MakeList(2, 2, 12);
        fixture.home.Write("data/data.tvr", list);
        fixture.model.OpenList();
        Search("x", SearchService::GoogleVideo);
        ASSERT_EQ(page.resultRows->rowCount(), 5);
        for (int row : c.checked) Check(row);
        ChooseDestination(c.category, c.sub);
        const QString messages = StderrOf([&] { page.addSelectedButton->click(); });
        EXPECT_TRUE(messages.contains(c.message)) << c.name << ": " << qPrintable(messages);
        // Comparing the whole list, not only the new lines, shows that nothing else changed. The
        // sort is needed because the new lines belong in the middle: by text, URL12 comes before
        // URL2.
        QStringList expected = DumpOf(list) + c.added;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(fixture.Dump(), expected) << c.name;
        EXPECT_EQ(fixture.model.ItemCount(), c.itemCount) << c.name;
        // The model stands at the main categories afterwards, even when nothing was added.
        EXPECT_EQ(fixture.model.currentLevel, ListLevel::Categories) << c.name;
    }
}

TEST_F(SearchPageTest, AddSelectedWithoutAMainCategoryDoesNothing) {
    // Without entries the box has no current index. Unlike a missing sub-category, this ends
    // without a message.
    page.mainCategory->clear();
    const QByteArray before = fixture.home.Read("data/data.tvr");
    EXPECT_EQ(StderrOf([&] { page.addSelectedButton->click(); }), "");
    EXPECT_EQ(fixture.home.Read("data/data.tvr"), before);
}

// The search that works without a service of our own: yt-dlp, here a stand-in
// script first on PATH.
struct YtDlpTest : SearchPageTest {
    // The old PATH is saved before the body changes it. PATH belongs to the whole process, so the
    // destructor has to put it back for the tests that follow.
    YtDlpTest() : oldPath(qgetenv("PATH")) {
        // Writes its arguments, one per line, to a file beside itself. The fifth is the search
        // term, and a term containing fail or slow picks the behaviour; others get answer.json.
        // With exec the sleep takes the place of the shell, so killing the process leaves no child
        // behind.
        fixture.home.Write("bin/yt-dlp", "#!/bin/sh\n"
                                         "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
                                         "case \"$5\" in\n"
                                         "  *fail*) echo 'WARNING: retrying (1/3)' >&2; echo 'Traceback (most "
                                         "recent call last):' >&2; echo 'ERROR: no network' >&2; exit 1 ;;\n"
                                         "  *slow*) exec sleep 20 ;;\n"
                                         "esac\n"
                                         "cat \"$(dirname \"$0\")/answer.json\"\n");
        // Without the right to execute, the file would not be found as a program on PATH.
        QFile::setPermissions(fixture.home.File("bin/yt-dlp"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        fixture.home.Write("bin/answer.json",
                           R"({"_type":"playlist","entries":[{"id":"AAA","title":"Clip  one","url":"https://www.youtube.com/watch?v=AAA"},)"
                           R"({"id":"BBB","title":"Clip two"}]})");
        qputenv("PATH", QFile::encodeName(fixture.home.File("bin")) + ":" + oldPath);
        // The page was built by the base class, before PATH was changed, so it has to look again.
        page.FindYtDlp();
    }
    ~YtDlpTest() override { qputenv("PATH", oldPath); }
    // Search does not wait for yt-dlp, so this listens for SearchDone from before the click and
    // waits afterwards. Messages from both phases are joined, since an error can come in either.
    QString RunYtDlp(const QString& text) {
        bool done = false;
        const auto connection = QObject::connect(&page, &SearchPage::SearchDone, [&] { done = true; });
        QString messages = Search(text, SearchService::YtDlp);
        messages += StderrOf([&] { EXPECT_TRUE(ProcessEventsUntil([&] { return done; })); });
        QObject::disconnect(connection);
        return messages;
    }
    QByteArray oldPath;
};

TEST_F(YtDlpTest, TheEntryIsOfferedOnlyWithYtDlpOnPath) {
    EXPECT_EQ(page.searchService->itemText(3), "YouTube (yt-dlp)");
    // Hides a real yt-dlp on the machine as well as the script, and shows that looking again also
    // takes the entry away.
    qputenv("PATH", "/nonexistent");
    page.FindYtDlp();
    EXPECT_EQ(page.searchService->count(), 3);
    EXPECT_EQ(page.searchService->findData(int(SearchService::YtDlp)), -1);
}

TEST_F(YtDlpTest, ASearchFillsTheRowsWithTitlesAndWatchAddresses) {
    const QString messages = RunYtDlp("cats; rm -rf \"$HOME\" & 'x'");
    EXPECT_EQ(messages, "");
    EXPECT_EQ(Rows(), (QStringList{"Clip one", "Clip two"}));
    // The first entry brings its own address. The second has only an id, so its address is made
    // from youtubeBase.
    EXPECT_EQ(page.searchResultUrls,
              (QStringList{"https://www.youtube.com/watch?v=AAA", server.Url("/yt") + "/watch?v=BBB"}));
    // The text arrives as one argument, untouched by any shell.
    EXPECT_EQ(fixture.home.Read("bin/arguments"),
              "--no-config\n--flat-playlist\n--dump-single-json\n--\nytsearch20:cats; rm -rf \"$HOME\" & 'x'\n");
}

TEST_F(YtDlpTest, AFailingRunShowsYtDlpsErrorLineOnly) {
    // Puts two rows on the page, so the empty list at the end shows that a failed run clears them.
    RunYtDlp("first");
    ASSERT_EQ(Rows().size(), 2);
    const QString messages = RunYtDlp("fail");
    // Its reason, without the retries and the traceback around it.
    EXPECT_TRUE(messages.contains("The yt-dlp search failed: yt-dlp could not read the page 127.0.0.1."))
        << qPrintable(messages);
    EXPECT_FALSE(messages.contains("WARNING") || messages.contains("Traceback") || messages.contains("ERROR:"))
        << qPrintable(messages);
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_F(YtDlpTest, ANewSearchOrClosingTheWindowEndsARunningOne) {
    page.show();
    page.searchText->setText("slow");
    // Entry 3 is yt-dlp, after the three fixed services.
    page.searchService->setCurrentIndex(3);
    page.Search();
    ASSERT_TRUE(page.YtDlpRunning());
    QElapsedTimer clock;
    clock.start();
    RunYtDlp("first");  // takes over at once
    EXPECT_EQ(Rows().size(), 2);
    page.Search();
    ASSERT_TRUE(page.YtDlpRunning());
    page.hide();
    // No events are handled between hide and this check, so the run must have ended within hide
    // itself.
    EXPECT_FALSE(page.YtDlpRunning());
    // The slow script sleeps for 20 seconds, so waiting for it to end instead of stopping it would
    // break this limit.
    EXPECT_LT(clock.elapsed(), 10000);
}

}  // namespace
