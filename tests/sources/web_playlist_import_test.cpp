// "Import web playlist...": yt-dlp's flat entry list becomes items of a new or
// chosen sub-category in one save, within the list's limit.
#include "platform/app_error.h"
#include "playlist/list_model.h"
#include "sources/web_playlist_import.h"
#include "support/await_task.h"
#include "support/search_path.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

// Two main categories, with sub-category 0 (Old) under Shows and 1 (Live) under Music, plus item
// 0. The next free numbers are therefore sub-category 2 and item 1, which the expected blocks
// below count on.
const QByteArray kList = "[main]\nname0=Shows\nname1=Music\n[Title0]\nname=Old\nmainid=0\n"
                         "[Title1]\nname=Live\nmainid=1\n[URL0]\nname=First\ntitelid=0\nurl=http://a/1\n";

WebPlaylist Fetch(const QString& address) {
    // The token is held by nobody else, so this fetch ends only by an answer, a failure or its
    // time limit.
    QCoro::Task<WebPlaylist> fetch = FetchWebPlaylist(address, std::make_shared<RequestCancel>(), 5000);
    return Await(fetch);
}

TEST(WebPlaylistImport, EntriesBecomeItemsOfANewOrChosenSubCategoryInOneSave) {
    const SearchPath path(R"(printf '%s\n' "$@" > "$(dirname "$0")/args"
echo '{"_type":"playlist","title":"The Feed","entries":[
  {"url":"http://s/e1","title":"Episode 1"},{"url":"http://s/e2","title":"Episode\n2"}]}')");
    const WebPlaylist playlist = Fetch("http://feeds.test/rss");
    EXPECT_EQ(playlist.title, "The Feed");
    QFile args(path.File("args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), "--no-config\n--flat-playlist\n-J\n--\nhttp://feeds.test/rss\n");

    // The second case gives main category 0 although Live belongs to 1: once a sub-category is
    // chosen, the items follow it (titelid=1).
    const struct {
        const char* what;
        WebPlaylistTarget target;
        QByteArray titles, items;
    } cases[] = {
        {"a new sub-category under Music", {1, -1, "The Feed"},
         "[Title2]\nname=The Feed\nmainid=1\n", "[URL1]\nname=Episode 1\ntitelid=2\nurl=http://s/e1\n"
                                                "[URL2]\nname=Episode 2\ntitelid=2\nurl=http://s/e2\n"},
        {"the existing sub-category Live", {0, 1, {}}, "",
         "[URL1]\nname=Episode 1\ntitelid=1\nurl=http://s/e1\n[URL2]\nname=Episode 2\ntitelid=1\nurl=http://s/e2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        home.Write("list.tvr", kList);
        ListModel model;
        model.OpenList(home.File("list.tvr"));
        EXPECT_EQ(AddWebPlaylist(model, playlist.entries, c.target), 2);
        const QByteArray file = home.Read("list.tvr");
        EXPECT_TRUE(file.contains(c.items)) << file.toStdString();
        if (!c.titles.isEmpty()) {
            EXPECT_TRUE(file.contains(c.titles)) << file.toStdString();
        }
        // The item that was there before keeps its number and text.
        EXPECT_TRUE(file.contains("[URL0]\nname=First\ntitelid=0\nurl=http://a/1\n"));
    }
}

TEST(WebPlaylistImport, TheListLimitHoldsAndANamelessSubCategoryIsRefused) {
    TempHome home;
    QByteArray text = "[main]\nname0=Shows\n[Title0]\nname=Old\nmainid=0\n";
    // This fills the list to one below the limit, numbers 0 to 9997. Of the three entries only the
    // first fits, as URL9998, and the new sub-category gets number 1.
    for (int i = 0; i < ListModel::kMaxEntries - 1; ++i)
        text += "[URL" + QByteArray::number(i) + "]\nname=x\ntitelid=0\nurl=http://a/" + QByteArray::number(i) + "\n";
    home.Write("list.tvr", text);
    ListModel model;
    model.OpenList(home.File("list.tvr"));
    const QList<WebPlaylistEntry> entries{{"one", "http://s/1"}, {"two", "http://s/2"}, {"three", "http://s/3"}};
    EXPECT_EQ(AddWebPlaylist(model, entries, {0, -1, "Feed"}), 1);
    EXPECT_EQ(model.ItemCount(), ListModel::kMaxEntries);
    EXPECT_TRUE(home.Read("list.tvr").contains("[URL9998]\nname=one\ntitelid=1\nurl=http://s/1\n"));
    EXPECT_EQ(WebPlaylistLimitMessage(1, 3), "The list holds 9999 items, the most it can: 1 of the 3 entries were added.");
    // A full list is no error: nothing is added and the count says so.
    EXPECT_EQ(AddWebPlaylist(model, entries, {0, 0, {}}), 0);

    // A name of blanks counts as no name. The refusal has to come before anything is saved, so the
    // file stays the same byte for byte.
    const QByteArray before = home.Read("list.tvr");
    EXPECT_THROW(AddWebPlaylist(model, entries, {0, -1, "  "}), AppError);
    EXPECT_EQ(home.Read("list.tvr"), before);
}

TEST(WebPlaylistImport, YtDlpsFailureIsOneSentence) {
    const SearchPath path("echo 'WARNING: retrying' >&2\necho 'ERROR: [generic] Unable to download webpage: HTTP Error "
                          "404: Not Found' >&2\nexit 1\n");
    try {
        Fetch("http://feeds.test/gone");
        ADD_FAILURE() << "no failure";
    } catch (const AppError& e) {
        // The message names just the host and the status, while the detail keeps yt-dlp's own line
        // without its "ERROR: " mark.
        EXPECT_EQ(e.Message(), "The page feeds.test was not found (404).");
        EXPECT_EQ(e.Detail(), "[generic] Unable to download webpage: HTTP Error 404: Not Found");
    }
}

}  // namespace
