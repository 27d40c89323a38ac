/*
 * Runs the page of shared lists against a local HTTP server whose answers the tests choose by
 * route. Showing the page fetches an index, fills the rows and emits IndexLoaded; a double click
 * downloads the list of that row into the data folder and opens it in the model. ShowPage and
 * DoubleClick wait for these steps by processing events and return what was written to stderr,
 * where silent message boxes leave their text. Routes must be set before the step that requests
 * them. Beside the normal path the tests cover slow, overlapping, oversized and failed answers and
 * unusable file names.
 */
#include "list_fixture.h"

#include "fixture_server.h"
#include "options/online_page.h"
#include "desktop/message_box.h"
#include "sources/video_search.h"
#include "support/process_events_until.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using Response = FixtureServer::Response;

// The entries probe different things: the line break in a description must shrink to one space,
// names with dots must not be used as paths, and the id a b&c is escaped in the XML and has to
// reach the server as a%20b%26c.
const QByteArray kIndex =
    "<?xml version=\"1.0\"?><lists>"
    "<list><filename>music.tvr</filename><id>11</id><description>Concerts and\n   clips</description></list>"
    "<list><filename>../../evil.tvr</filename><id>22</id><description>Tries to climb out</description></list>"
    "<list><filename>news.tvr</filename><id>a b&amp;c</id><description>Daily news</description></list>"
    "<list><filename>..</filename><id>44</id><description>No name at all</description></list>"
    "</lists>";
const QByteArray kListFile = "[main]\nname0=Shared\n[Title0]\nname=Sub\nmainid=0\n";

struct OnlinePageTest : ::testing::Test {
    OnlinePageTest() : fixture("[main]\nname0=Mine\n"), page(fixture.host) {
        // ListFixture's host starts with an address nobody answers at. The page reads the base
        // when it fetches, so setting it here, after the page is built, is early enough.
        fixture.host.services.listServiceBase = server.Url("/svc");
        fixture.host.http.SetTimeout(1000);
        server.Route("/svc/tavrimo/lists.php?id=tvrplayer", Response{.contentType = "text/xml", .body = kIndex});
        page.openWebPage = [this](const QString& address) { opened << address; };
    }
    // The silent answer is static and outlives the test, so a test that sets it to false must not
    // pass that on to the next.
    ~OnlinePageTest() override { MessageBox::SetSilentAnswer(true); }

    // Shows the page and waits for its index; what it said on the way.
    QString ShowPage() {
        bool loaded = false;
        const auto connection = QObject::connect(&page, &OnlinePage::IndexLoaded, [&] { loaded = true; });
        const QString messages = StderrOf([&] {
            // Hiding first makes show() a new showing even when the page is already visible, and
            // the showing is what starts the fetch.
            page.hide();
            page.show();
            EXPECT_EQ(page.onlineLists->count(), 0);  // emptied before the fetch
            EXPECT_TRUE(ProcessEventsUntil([&] { return loaded; }));
        });
        // The lambda refers to the local loaded, so the connection must end before this function
        // returns.
        QObject::disconnect(connection);
        return messages;
    }
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < page.onlineLists->count(); ++i) rows << page.onlineLists->item(i)->text();
        return rows;
    }
    void Click(int row) {
        page.onlineLists->setCurrentRow(row);
        emit page.onlineLists->itemClicked(page.onlineLists->item(row));
    }
    QString DoubleClick(int row) {
        page.onlineLists->setCurrentRow(row);
        return StderrOf([&] {
            emit page.onlineLists->itemDoubleClicked(page.onlineLists->item(row));
            // Downloading() is also false when no download was started, so a refused row does not
            // wait here.
            EXPECT_TRUE(ProcessEventsUntil([&] { return !page.Downloading(); }));
        });
    }
    static QByteArray DownloadTarget(const QByteArray& id) { return "/svc/tavrimo/getlist.php?id=tvrplayer&listid=" + id; }

    FixtureServer server;
    ListFixture fixture;
    OnlinePage page;
    QStringList opened;
};

TEST_F(OnlinePageTest, HasTheControlsOfThePage) {
    EXPECT_EQ(page.hintLabel->text(), "Double Click a file to download it. It will be automaticly opened in the list viewer.");
    EXPECT_EQ(page.uploadLabel->text(), "Upload your list:");
    EXPECT_EQ(page.loginButton->text(), "Login");
    EXPECT_EQ(page.createAccountButton->text(), "Create account");
    EXPECT_TRUE(page.descriptionLabel->wordWrap());
    EXPECT_TRUE(page.descriptionLabel->text().isEmpty());
}

TEST_F(OnlinePageTest, EachShowingFetchesTheIndexAgain) {
    EXPECT_EQ(ShowPage(), "");
    EXPECT_EQ(Rows(), (QStringList{"music.tvr", "../../evil.tvr", "news.tvr", ".."}));
    EXPECT_EQ(page.onlineListIds, (QStringList{"11", "22", "a b&c", "44"}));
    EXPECT_EQ(page.onlineListDescriptions[0], "Concerts and clips");
    EXPECT_EQ(fixture.home.Read("data/bestand.xml"), kIndex);
    EXPECT_EQ(server.Requests().back().target, "/svc/tavrimo/lists.php?id=tvrplayer");

    // This index has no list elements and no id, yet its name still makes a row. The request count
    // of 2 shows that each showing fetches once.
    server.Route("/svc/tavrimo/lists.php?id=tvrplayer", Response{.body = "<lists><filename>only.tvr</filename></lists>"});
    ShowPage();
    EXPECT_EQ(Rows(), QStringList{"only.tvr"});
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(OnlinePageTest, ShowingThePageAgainWhileTheIndexLoadsStartsOver) {
    server.Route("/svc/tavrimo/lists.php?id=tvrplayer",
                 Response{.contentType = "text/xml", .body = kIndex, .held = true});
    page.show();
    EXPECT_TRUE(ProcessEventsUntil([&] { return server.HeldCount() == 1; }));
    // The user leaves the page and comes back while the index is on its way.
    page.hide();
    page.show();
    EXPECT_TRUE(ProcessEventsUntil([&] { return server.HeldCount() == 2; }));
    bool loaded = false;
    QObject::connect(&page, &OnlinePage::IndexLoaded, [&] { loaded = true; });
    // Both held requests are answered now. The extra wait after IndexLoaded gives a late second
    // answer time to arrive; if the abandoned one still counted, there would be eight rows and not
    // four.
    server.Release();
    EXPECT_TRUE(ProcessEventsUntil([&] { return loaded; }));
    ProcessEventsUntil([] { return false; }, 100);
    EXPECT_EQ(Rows(), (QStringList{"music.tvr", "../../evil.tvr", "news.tvr", ".."}));
    EXPECT_EQ(page.onlineListIds.size(), 4);
}

TEST_F(OnlinePageTest, ASecondDoubleClickWhileAListDownloadsTakesOver) {
    ShowPage();
    server.Route(DownloadTarget("11"), Response{.body = "[main]\nname0=Held\n", .held = true});
    server.Route(DownloadTarget("a%20b%26c"), Response{.body = kListFile});
    page.onlineLists->setCurrentRow(0);
    // Emitted directly, because DoubleClick would wait for a download that is held on purpose.
    emit page.onlineLists->itemDoubleClicked(page.onlineLists->item(0));
    EXPECT_TRUE(ProcessEventsUntil([&] { return server.HeldCount() == 1; }));
    EXPECT_TRUE(page.Downloading());
    EXPECT_EQ(DoubleClick(2), "The list was succesfully downloaded and opened in the player.\n");
    // The first answer is let go only after the second list is open, so a download that was
    // dropped in name only would still write music.tvr.
    server.Release();
    ProcessEventsUntil([] { return false; }, 100);
    // Only the list asked for last was written and opened.
    EXPECT_FALSE(QFileInfo::exists(fixture.home.File("data/music.tvr")));
    EXPECT_EQ(QFileInfo(fixture.model.listPath), QFileInfo(fixture.home.File("data/news.tvr")));
}

TEST_F(OnlinePageTest, EveryRowShowsItsDescriptionOnAClickTheFirstToo) {
    ShowPage();
    Click(1);
    EXPECT_EQ(page.descriptionLabel->text(), "Tries to climb out");
    Click(0);
    EXPECT_EQ(page.descriptionLabel->text(), "Concerts and clips");
    // A failed fetch empties the rows; the description stays.
    server.Route("/svc/tavrimo/lists.php?id=tvrplayer", Response{.status = 500});
    EXPECT_TRUE(ShowPage().contains("500"));
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(page.descriptionLabel->text(), "Concerts and clips");
}

TEST_F(OnlinePageTest, BadIndexesLeaveTheRowsEmptyWithAClearMessage) {
    fixture.host.http.SetTimeout(300);
    const struct {
        const char* name;
        Response answer;
        // message has three meanings: a text must appear in an error, an empty string accepts any
        // error, and nullptr demands silence, as for an answer that is not XML.
        const char* message;
    } cases[] = {
        {"stalled", {.hang = true}, "0.3 seconds"},
        {"not found", {.status = 404}, "404"},
        {"too big", {.body = QByteArray(OnlinePage::kMaxIndexBytes + 1, 'x')}, ""},
        {"not XML", {.body = "{\"lists\": []}"}, nullptr},
    };
    for (const auto& c : cases) {
        server.Route("/svc/tavrimo/lists.php?id=tvrplayer", c.answer);
        const QString messages = ShowPage();
        EXPECT_TRUE(Rows().isEmpty()) << c.name;
        if (c.message) EXPECT_TRUE(messages.startsWith("error: ") && messages.contains(c.message)) << c.name << qPrintable(messages);
        else EXPECT_EQ(messages, "") << c.name;
    }
    fixture.host.services.listServiceBase = "http://127.0.0.1:" + QString::number(FixtureServer::ClosedPort());
    EXPECT_TRUE(ShowPage().startsWith("error: "));
}

TEST_F(OnlinePageTest, ADoubleClickDownloadsTheListIntoTheDataFolderAndOpensIt) {
    ShowPage();
    const struct {
        int row;
        QByteArray id;
        const char* file;
    } cases[] = {
        {2, "a%20b%26c", "news.tvr"},
        {0, "11", "music.tvr"},
        {1, "22", "evil.tvr"},  // the last part of the name only
    };
    for (const auto& c : cases) {
        server.Route(DownloadTarget(c.id), Response{.contentType = "text/plain", .body = kListFile});
        const QString messages = DoubleClick(c.row);
        EXPECT_EQ(messages, "The list was succesfully downloaded and opened in the player.\n") << c.file;
        EXPECT_EQ(server.Requests().back().target, DownloadTarget(c.id));
        EXPECT_EQ(fixture.home.Read(QString("data/") + c.file), kListFile);
        EXPECT_EQ(QFileInfo(fixture.model.listPath), QFileInfo(fixture.home.File(QString("data/") + c.file)));
        EXPECT_EQ(Column(fixture.model.categories, &ListCategory::name), QStringList{"Shared"});
    }
    // From data/, the name ../../evil.tvr would lead to the folder above the home, and a single
    // step up to the home itself; the file must turn up in neither place.
    EXPECT_FALSE(QFileInfo::exists(fixture.home.File("../evil.tvr")));
    EXPECT_FALSE(QFileInfo::exists(fixture.home.File("evil.tvr")));
}

// The download is judged by its transfer, not its content: HTML is stored byte for byte and parses
// to a list with no categories.
TEST_F(OnlinePageTest, ABodyThatIsNoListIsStillWrittenAndOpensEmpty) {
    ShowPage();
    server.Route(DownloadTarget("11"), Response{.body = "<html>Database error</html>"});
    EXPECT_TRUE(DoubleClick(0).contains("succesfully"));
    EXPECT_EQ(fixture.home.Read("data/music.tvr"), "<html>Database error</html>");
    EXPECT_TRUE(fixture.model.categories.isEmpty());
}

TEST_F(OnlinePageTest, AListOfTheUsersIsReplacedOnlyWhenTheyAgree) {
    ShowPage();
    server.Route(DownloadTarget("11"), Response{.body = kListFile});
    fixture.home.Write("data/music.tvr", "[main]\nname0=My own\n");
    // false makes the silent box answer no, so the download ends without writing and the model
    // stays on the first list.
    MessageBox::SetSilentAnswer(false);
    const QString kept = DoubleClick(0);
    EXPECT_TRUE(kept.contains("Replace the list music.tvr?")) << qPrintable(kept);
    EXPECT_FALSE(kept.contains("succesfully"));
    EXPECT_EQ(fixture.home.Read("data/music.tvr"), "[main]\nname0=My own\n");
    EXPECT_EQ(QFileInfo(fixture.model.listPath), QFileInfo(fixture.Path()));

    MessageBox::SetSilentAnswer(true);
    EXPECT_TRUE(DoubleClick(0).contains("succesfully"));
    EXPECT_EQ(fixture.home.Read("data/music.tvr"), kListFile);
    // The same content again asks nothing.
    MessageBox::SetSilentAnswer(false);
    // The answer is still no, so success here with no question in the output proves that identical
    // content skips the prompt.
    EXPECT_EQ(DoubleClick(0), "The list was succesfully downloaded and opened in the player.\n");
}

TEST_F(OnlinePageTest, FailedDownloadsLeaveTheOpenListAndTheFilesAsTheyWere) {
    fixture.host.http.SetTimeout(300);
    // The 7 bytes of the header line put the body just over the limit.
    const QByteArray bigList = "[main]\n" + QByteArray(OnlinePage::kMaxListBytes, 'x');
    const struct {
        const char* name;
        int row;
        QByteArray index;
        Response answer;
        // Here an empty message means that nothing may be said at all, unlike in the table of bad
        // indexes.
        const char* message;
    } cases[] = {
        {"a name that is no file name", 0, "<l><filename>..</filename><id>1</id></l>", {.body = kListFile}, "no name a file can have"},
        {"a name that ends in a separator", 0, "<l><filename>lists/</filename><id>1</id></l>", {.body = kListFile}, "no name a file can have"},
        {"a control character", 0, "<l><filename>a&#x7F;b.tvr</filename><id>1</id></l>", {.body = kListFile}, "no name"},
        {"not found", 0, "<l><filename>x.tvr</filename><id>1</id></l>", {.status = 404}, "404"},
        {"stalled", 0, "<l><filename>x.tvr</filename><id>1</id></l>", {.hang = true}, "0.3 seconds"},
        {"too big", 0, "<l><filename>x.tvr</filename><id>1</id></l>", {.body = bigList}, "error: "},
        {"cannot be written", 0, "<l><filename>blocked.tvr</filename><id>1</id></l>", {.body = kListFile}, "Unable to write to"},
        {"no id", 1, "<l><filename>x.tvr</filename><id>1</id><filename>y.tvr</filename></l>", {.body = kListFile}, ""},
    };
    // A folder named blocked.tvr stands where the file would go, so writing it fails even for a
    // user with full rights.
    QDir().mkpath(fixture.home.File("data/blocked.tvr/inside"));
    for (const auto& c : cases) {
        server.Route("/svc/tavrimo/lists.php?id=tvrplayer", Response{.body = c.index});
        server.Route(DownloadTarget("1"), c.answer);
        ShowPage();
        // Taken after ShowPage, which itself writes data/bestand.xml; from here on no new file may
        // appear, not even a partial one.
        const QStringList before = QDir(fixture.home.File("data")).entryList(QDir::Files);
        const QString messages = DoubleClick(c.row);
        if (*c.message) EXPECT_TRUE(messages.contains(c.message)) << c.name << ": " << qPrintable(messages);
        else EXPECT_EQ(messages, "") << c.name;
        EXPECT_FALSE(messages.contains("succesfully")) << c.name;
        EXPECT_EQ(QFileInfo(fixture.model.listPath), QFileInfo(fixture.Path())) << c.name;
        EXPECT_EQ(Column(fixture.model.categories, &ListCategory::name), QStringList{"Mine"}) << c.name;
        EXPECT_EQ(QDir(fixture.home.File("data")).entryList(QDir::Files), before) << c.name;
    }
}

TEST_F(OnlinePageTest, TheButtonsOpenTheServicePagesInTheBrowser) {
    page.loginButton->click();
    page.createAccountButton->click();
    EXPECT_EQ(opened, (QStringList{server.Url("/svc/tavrimo/stat.php"), server.Url("/svc/tavrimo/account.php")}));
}

TEST(ListFileName, KeepsOnlyASafeLastComponent) {
    const struct {
        const char* shown;
        const char* file;
    } cases[] = {
        {"music.tvr", "music.tvr"}, {"../../evil.tvr", "evil.tvr"}, {"C:\\lists\\win.tvr", "win.tvr"},
        {"/etc/passwd", "passwd"},   {"..", ""},                     {"a/.", ""},
        {"", ""},                    {"dir/", ""},                   {"tab\there.tvr", ""},
        {"new\nline.tvr", ""},       {"caf\u00e9 list.tvr", "caf\u00e9 list.tvr"},
    };
    for (const auto& c : cases) EXPECT_EQ(ListFileName(QString::fromUtf8(c.shown)), QString::fromUtf8(c.file)) << c.shown;
}

}  // namespace
