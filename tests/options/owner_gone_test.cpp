// A page or dialog destroyed while its request waits: the request is called
// off (the reply aborted, yt-dlp killed and waited for) and ends without
// touching what is gone, without a word and with the list as it was.
#include "list_fixture.h"

#include "fixture_server.h"
#include "options/search_page.h"
#include "support/process_events_until.h"
#include "support/search_path.h"
#include "wizard/web_playlist_dialog.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>

namespace {

using Response = FixtureServer::Response;

TEST(OwnerGone, ARequestWhoseOwnerIsDestroyedWhileItWaitsEndsQuietly) {
    enum class Owner { WebSearch, YtDlpSearch, PlaylistImport };
    const struct {
        const char* what;
        Owner owner;
    } cases[] = {
        {"a search page waiting for its reply", Owner::WebSearch},
        {"a search page waiting for yt-dlp", Owner::YtDlpSearch},
        {"a playlist import waiting for yt-dlp", Owner::PlaylistImport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SearchPath path("echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 30\n");
        const auto ytDlpRunning = [&] {
            QFile file(path.File("pid"));
            const int pid = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
            return pid > 0 && ::kill(pid, 0) == 0;
        };
        FixtureServer server;
        server.Route("/yt/api2_rest?method=youtube.videos.list_by_tag&dev_id=Pz3nWq8HcYu&tag=x",
                     Response{.contentType = "text/xml", .body = "<r><id>a</id><title>A</title></r>", .held = true});
        ListFixture fixture(MakeList(2, 2, 4));
        fixture.host.services.youtubeBase = server.Url("/yt");
        const QByteArray before = fixture.home.Read("data/data.tvr");

        std::unique_ptr<QWidget> owner;
        if (c.owner == Owner::PlaylistImport) {
            auto dialog = std::make_unique<WebPlaylistDialog>(fixture.model);
            dialog->Open();
            dialog->mainCategory->setCurrentIndex(0);
            dialog->address->setText("http://feeds.test/slow");
            dialog->importButton->click();
            owner = std::move(dialog);
        } else {
            auto page = std::make_unique<SearchPage>(fixture.host);
            page->searchText->setText("x");
            const auto service = c.owner == Owner::YtDlpSearch ? SearchService::YtDlp : SearchService::YouTube;
            page->searchService->setCurrentIndex(page->searchService->findData(int(service)));
            page->searchButton->click();
            owner = std::move(page);
        }
        const bool web = c.owner == Owner::WebSearch;
        ASSERT_TRUE(ProcessEventsUntil([&] { return web ? server.HeldCount() == 1 : ytDlpRunning(); }, 5000));

        const QString messages = StderrOf([&] {
            owner.reset();
            // The reply is aborted at once; yt-dlp is killed and waited for.
            EXPECT_FALSE(fixture.host.http.Busy());
            EXPECT_TRUE(ProcessEventsUntil([&] { return !ytDlpRunning(); }, 5000));
            // What still arrives (the process's end, the held answer) reaches nobody.
            server.Release();
            ProcessEventsUntil([] { return false; }, 300);
        });
        EXPECT_EQ(messages, "");
        EXPECT_EQ(fixture.home.Read("data/data.tvr"), before);
    }
}

}  // namespace
