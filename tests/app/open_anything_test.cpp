// Opening from outside the list: the kinds of request, the command line, drops
// on the real window, the open dialogs and the playlists of other players.
#include "app/main_window.h"
#include "playback/player_panel.h"
#include "playlist/open_targets.h"
#include "app/start_files.h"
#include "platform/app_error.h"
#include "playback/playback_state.h"
#include "player/player.h"
#include "playlist/ini_file.h"
#include "playlist/list_files.h"
#include "playback_control/silent_video.h"
#include "support/process_events_until.h"
#include "support/search_path.h"
#include "sources/fixture_server.h"
#include "support/skin_fixture.h"
#include "desktop/message_box.h"
#include "playlist/playlist_formats.h"
#include "support/temp_home.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(OpenTargets, EachRequestIsSortedOrToldWhyNot) {
    TempHome home;
    // The odd capitals in these names check that the kind is found from the extension whatever its
    // case.
    home.Write("clip.MP4", "not really");
    home.Write("List.TVR", "[main]\nname0=x\n");
    home.Write("look.tsz", "PK");
    home.Write("mix.m3u8", "a.mp4\n");
    home.Write("old.PLS", "[playlist]\n");
    home.Write("set.xspf", "<playlist/>");
    home.Write("notes.txt", "words");
    QDir().mkpath(home.File("folder"));
    // Covers local paths, file addresses, network addresses and names relative to the folder. In
    // refused rows the kind is only a filler, since no target comes back to compare it with.
    const struct {
        QString request;
        OpenKind kind;
        QString location;  // empty: refused, with `why` in the message
        const char* why;
    } cases[] = {
        {home.File("clip.MP4"), OpenKind::Video, home.File("clip.MP4"), ""},
        {"clip.MP4", OpenKind::Video, home.File("clip.MP4"), ""},
        {"file://" + home.File("clip.MP4"), OpenKind::Video, home.File("clip.MP4"), ""},
        {"  https://example.org/v?id=1  ", OpenKind::Video, "https://example.org/v?id=1", ""},
        {"RTSP://cam.example/live", OpenKind::Video, "RTSP://cam.example/live", ""},
        {"List.TVR", OpenKind::List, home.File("List.TVR"), ""},
        {"look.tsz", OpenKind::Skin, home.File("look.tsz"), ""},
        {"mix.m3u8", OpenKind::Playlist, home.File("mix.m3u8"), ""},
        {"old.PLS", OpenKind::Playlist, home.File("old.PLS"), ""},
        {"set.xspf", OpenKind::Playlist, home.File("set.xspf"), ""},
        {"missing.mp4", OpenKind::Video, "", "does not exist"},
        {"file:///nowhere/x.tvr", OpenKind::Video, "", "does not exist"},
        {"folder", OpenKind::Video, "", "is a folder"},
        {"notes.txt", OpenKind::Video, "", "not a video, a list, a skin or a playlist"},
        {"javascript:alert(1)", OpenKind::Video, "", "cannot be played"},
        {"   ", OpenKind::Video, "", "nothing to open"},
    };
    for (const auto& c : cases) {
        try {
            // The folder given here is what bare names such as clip.MP4 are resolved against.
            const OpenTarget target = ClassifyOpen(c.request, home.Dir());
            EXPECT_EQ(target, (OpenTarget{c.kind, c.location})) << c.request.toStdString();
            // Both branches check whether a location was expected. A request accepted by mistake
            // fails here, and one refused by mistake fails in the catch below.
            EXPECT_FALSE(c.location.isEmpty()) << c.request.toStdString();
        } catch (const AppError& e) {
            EXPECT_TRUE(c.location.isEmpty()) << c.request.toStdString() << ": " << e.what();
            EXPECT_TRUE(e.Message().contains(c.why)) << e.what();
        }
    }
    // A relative name is joined to the folder and a file address becomes a path, while a web
    // address comes back unchanged, even with a space in it.
    EXPECT_EQ(AbsoluteRequest("clip.MP4", home.Dir()), home.File("clip.MP4"));
    EXPECT_EQ(AbsoluteRequest("file://" + home.File("a b.mp4"), "/"), home.File("a b.mp4"));
    EXPECT_EQ(AbsoluteRequest("http://e.org/a b", "/"), "http://e.org/a b");
}

TEST(CommandLine, TheFirstListAndSkinStartTheWindowAndTheRestOpensLater) {
    TempHome outside, home;
    outside.Write("My.TVR", "[main]\nname0=mine\n");
    outside.Write("Look.TsZ", "zip");
    // Has the same name as the list on the command line but other content, which forces the choice
    // of a free name.
    home.Write("data/My.TVR", "[main]\nname0=older\n");
    // Only My.TVR, Look.TsZ and the older list exist on disk. The clip and Other.tvr were not
    // written, so the test also shows that what is left for later passes without being looked up.
    const QStringList args = {outside.File("clip.mp4"), outside.File("My.TVR"), outside.File("Look.TsZ"),
                              outside.File("Other.tvr"), "http://e.org/v"};
    // The stored paths are what would be used without arguments. Here a list and a skin are given,
    // so neither stored path may come back.
    const StartFiles f = ApplyCommandLine(args, home.Dir(), "/stored.tvr", "/stored.tsz");
    // A list of that name with other content stays; the new one gets a free name.
    EXPECT_EQ(f.listPath, home.File("data/My (2).tvr"));
    EXPECT_EQ(home.Read("data/My (2).tvr"), "[main]\nname0=mine\n");
    EXPECT_EQ(home.Read("data/My.TVR"), "[main]\nname0=older\n");
    EXPECT_EQ(f.skinPath, home.File("skins/Look.TsZ"));
    // Other.tvr is the second list, and only the first starts the window. The rest keeps the order
    // of the command line.
    EXPECT_EQ(f.later, (QStringList{outside.File("clip.mp4"), outside.File("Other.tvr"), "http://e.org/v"}));
}

// A window on a small list: category "Music", sub-category "Concerts" with one item.
class OpenAnythingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nobody is there to close a message box. In silent mode the text goes to standard error,
        // where some tests capture it.
        MessageBox::SetSilent(true);
        // The sections refer to one another by number: URL0 has titelid 0 and so belongs to
        // Title0, whose mainid 0 stands for name0, Music.
        home.Write("data/data.tvr",
                   "[URL0]\nname=First\ntitelid=0\nurl=http://a/1\n[main]\nname0=Music\n[Title0]\nname=Concerts\n"
                   "mainid=0\n");
        home.Write("clips/one.mp4", "x");
        home.Write("clips/two.webm", "x");
        form = std::make_unique<MainWindow>(QStringList{}, home.Dir());
        // Replaces the real video before anything is asked to play. Tests that build a new window
        // have to set it again, as the factory is given to that window's own player.
        form->PlayerControl()->SetVideoFactory([] { return std::make_unique<SilentVideo>(); });
        form->show();
    }
    QString List() const { return QString::fromUtf8(home.Read("data/data.tvr")); }
    ListBrowser& Rows() { return Part<ListBrowser>(*form, "listBrowser"); }
    void OpenFirstSubCategory() {
        // Two steps from the top: the first opens the category Music, the second its sub-category
        // Concerts. The row is looked up anew in each step because the rows change with the level.
        for (int level = 0; level < 2; ++level) Rows().OpenRowOf(Rows().rowImages[0]);
        ASSERT_EQ(form->Model().currentLevel, ListLevel::Items);
    }
    // A real drop of files or addresses on the named part of the window.
    void Drop(const char* part, const QList<QUrl>& urls) {
        QWidget& target = Part<QWidget>(*form, part);
        // The events go to the window and not to the part, so the centre of the part is converted
        // to window coordinates. The window has to work out from the position where the drop
        // landed.
        const QPointF at = target.mapTo(form.get(), target.rect().center());
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        // A drop follows only when the drag was accepted on entering, so the helper stops here
        // otherwise.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        // Lets work that the drop put off to the event loop finish before the caller looks at the
        // result.
        QCoreApplication::processEvents();
    }
    // A menu entry chosen, as the user chooses it.
    void Choose(const char* entryName) {
        QAction* entry = form->findChild<QAction*>(entryName);
        ASSERT_NE(entry, nullptr) << entryName;
        entry->trigger();
    }
    // The dialog asked for last (a closed one is gone first).
    template <class Dialog>
    Dialog* Open(const char* name) {
        // A dialog closed with deleteLater remains a child of the window until its delete event is
        // handled. Without this, findChild could return the old dialog when the same name is asked
        // for again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Dialog* dialog = nullptr;
        // Gives the dialog up to two seconds to appear. After that the pointer is still null,
        // which callers must check.
        ProcessEventsUntil([&] { return (dialog = form->findChild<Dialog*>(name)) != nullptr; }, 2000);
        return dialog;
    }
    // The sub-category "Opened" of the category "Opened": its items' addresses.
    QStringList Opened() {
        // Reads the list file through a model of its own, so the result shows what was saved and
        // not just what the window holds in memory.
        ListModel list;
        list.OpenList(home.File("data/data.tvr"));
        // The position of the category is the number its sub-categories store as mainid. Without a
        // category Opened it is -1, no sub-category matches, and the result is empty.
        const int main = int(Column(list.categories, &ListCategory::name).indexOf("Opened"));
        QStringList urls;
        for (int n = 0; n < list.TitleCount(); ++n)
            if (list.titles[n].name == "Opened" && list.titles[n].mainId == QString::number(main))
                for (int k = 0; k < list.ItemCount(); ++k)
                    if (list.items[k].titleId == QString::number(n)) urls << list.items[k].url;
        return urls;
    }

    // Declared before the window so that it is destroyed after it; the window still needs its
    // folder while it closes.
    TempHome home;
    std::unique_ptr<MainWindow> form;
};

TEST_F(OpenAnythingTest, VideosPlayAtOnceAndAreKeptUnderOpenedOnce) {
    form->OpenRequests({home.File("clips/one.mp4"), "http://127.0.0.1:9/v.mp4"});
    // Of several videos opened together the first plays, and all are kept in the order given.
    EXPECT_EQ(form->State().TrackUrl(), home.File("clips/one.mp4"));
    EXPECT_EQ(Opened(), (QStringList{home.File("clips/one.mp4"), "http://127.0.0.1:9/v.mp4"}));
    // A local file is listed under its name without folder and extension.
    EXPECT_TRUE(List().contains("name=one\n"));
    // Opened again, with a new one: nothing is added twice.
    form->OpenRequests({"http://127.0.0.1:9/v.mp4", "file://" + home.File("clips/two.webm")});
    EXPECT_EQ(form->State().TrackUrl(), "http://127.0.0.1:9/v.mp4");
    // The address already kept holds its old place even though it came first in this request, so
    // only two.webm is added at the end.
    EXPECT_EQ(Opened(), (QStringList{home.File("clips/one.mp4"), "http://127.0.0.1:9/v.mp4", home.File("clips/two.webm")}));
    // The user's own list is kept.
    EXPECT_TRUE(List().contains("name=First\ntitelid=0\nurl=http://a/1\n"));
}

// A page opened by its address is kept under the name its address gives until
// yt-dlp tells the page's title; a name the user gave is never replaced.
TEST_F(OpenAnythingTest, APageOpenedByItsAddressTakesItsTitleOnceKnown) {
    FixtureServer site;
    site.Route("/og.html", FixtureServer::Response{.body = "<html>page</html>"});
    // Stands in for yt-dlp with a script that prints a fixed answer, so the title Concert is known
    // in advance and no outside site is asked.
    const SearchPath ytDlp(R"(echo '{"title":"Concert","url":"http://127.0.0.1:9/v.flv"}')");
    form->OpenRequests({site.Url("/og.html")});
    // Checked straight after the request, before the event loop has run, so the name still comes
    // from the address.
    EXPECT_TRUE(List().contains("name=og.html\n"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return List().contains("name=Concert\n"); }, 10000)) << List().toStdString();
    EXPECT_EQ(Opened(), QStringList{site.Url("/og.html")});

    // Looks the item up by its address, since ChangeItem takes its position in the model.
    const int kept = int(Column(form->Model().items, &ListItem::url).indexOf(site.Url("/og.html")));
    form->Model().ChangeItem(kept, "Mine", site.Url("/og.html"));
    form->OpenRequests({site.Url("/og.html")});
    // The condition stays false, so events run for the full half second. A title that arrived late
    // would replace Mine in that time and fail the check below.
    ProcessEventsUntil([] { return false; }, 500);
    EXPECT_TRUE(List().contains("name=Mine\n")) << List().toStdString();
}

TEST_F(OpenAnythingTest, WhatCannotBeOpenedIsToldAndChangesNothing) {
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end.
    home.Write("broken.tvr", QByteArray("\x00\x01binary", 8));
    home.Write("bad.m3u", "#EXTINF:x,Title\na.mp4\n");
    home.Write("notes.txt", "words");
    const QByteArray before = home.Read("data/data.tvr");
    // The folder listing is compared as well as the list file, because a failed import could leave
    // a new list beside an unchanged one.
    const QStringList dataBefore = QDir(home.File("data")).entryList(QDir::Files);
    testing::internal::CaptureStderr();
    form->OpenRequests({home.File("missing.mp4")});
    // Three failures in one request: the first must not keep the other two from being tried and
    // reported.
    form->OpenRequests({home.File("broken.tvr"), home.File("bad.m3u"), home.File("notes.txt")});
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("does not exist"), std::string::npos) << told;
    EXPECT_NE(told.find("is not a list file"), std::string::npos) << told;
    EXPECT_NE(told.find("is damaged: line 1 is an #EXTINF line"), std::string::npos) << told;
    EXPECT_NE(told.find("not a video, a list, a skin or a playlist"), std::string::npos) << told;
    EXPECT_EQ(home.Read("data/data.tvr"), before);
    EXPECT_EQ(QDir(home.File("data")).entryList(QDir::Files), dataBefore);
    EXPECT_EQ(form->Model().listPath, home.File("data/data.tvr"));
    // No track address may be set, as none of the requests was a video that could be played.
    EXPECT_TRUE(form->State().TrackUrl().isEmpty());
}

TEST_F(OpenAnythingTest, ListsOpenUnderAFreeNameAndPlaylistsBecomeLists) {
    // Shares its name with the user's own data.tvr, so the copy becomes data (2).tvr and the
    // window's list is not overwritten.
    home.Write("elsewhere/data.tvr", "[main]\nname0=Theirs\n");
    // The #PLAYLIST line gives the name for the new list file, its category and its sub-category.
    // The entry intro.mp4 is relative and is resolved against the folder of the playlist, not the
    // program folder.
    home.Write("elsewhere/trip.m3u", "#EXTM3U\n#PLAYLIST:Road trip\n#EXTINF:5,Intro\nintro.mp4\n");
    form->OpenRequests({home.File("elsewhere/data.tvr")});
    EXPECT_EQ(form->Model().listPath, home.File("data/data (2).tvr"));
    EXPECT_EQ(Column(form->Model().categories, &ListCategory::name), QStringList{"Theirs"});
    form->OpenRequests({home.File("elsewhere/trip.m3u")});
    EXPECT_EQ(form->Model().listPath, home.File("data/Road trip.tvr"));
    EXPECT_EQ(Column(form->Model().categories, &ListCategory::name), QStringList{"Road trip"});
    const IniFile list(home.File("data/Road trip.tvr"));
    EXPECT_EQ(list.ReadString("URL0", "name", ""), "Intro");
    EXPECT_EQ(list.ReadString("URL0", "url", ""), home.File("elsewhere/intro.mp4"));
    EXPECT_EQ(list.ReadString("Title0", "name", ""), "Road trip");
}

TEST_F(OpenAnythingTest, StartArgumentsBeyondTheListOpenOnceTheWindowIsUp) {
    // The old window has to go first: assigning directly would build the new one while the old one
    // still used the same folder.
    form.reset();
    form = std::make_unique<MainWindow>(QStringList{home.File("clips/one.mp4")}, home.Dir());
    form->PlayerControl()->SetVideoFactory([] { return std::make_unique<SilentVideo>(); });
    // The clip from the arguments waits for the window to be shown, which also leaves time to set
    // the silent video above.
    EXPECT_TRUE(Opened().isEmpty());
    form->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Opened().isEmpty(); }, 3000));
    EXPECT_EQ(Opened(), QStringList{home.File("clips/one.mp4")});
    EXPECT_EQ(form->State().TrackUrl(), home.File("clips/one.mp4"));
}

TEST_F(OpenAnythingTest, ADropOnTheVideoPlaysTheFirstAndKeepsAll) {
    Drop("playerPanel", {QUrl::fromLocalFile(home.File("clips/two.webm")), QUrl("http://e.org/x.flv")});
    EXPECT_EQ(form->State().TrackUrl(), home.File("clips/two.webm"));
    // The web address is kept like the local file, although only the first of the two plays.
    EXPECT_EQ(Opened(), (QStringList{home.File("clips/two.webm"), "http://e.org/x.flv"}));
}

TEST_F(OpenAnythingTest, ADropOnTheListAddsToTheShownSubCategory) {
    OpenFirstSubCategory();
    // Holds a relative file name, which must come out as a path in the clips folder. Dropped on a
    // sub-category, the playlist adds its entries there and does not become a new list.
    home.Write("clips/more.pls", "[playlist]\nFile1=three.mp4\nTitle1=Three\n");
    Drop("Main", {QUrl::fromLocalFile(home.File("clips/one.mp4")), QUrl::fromLocalFile(home.File("clips/more.pls"))});
    // The new items follow the existing one in the order of the drop, with the playlist replaced
    // by its entry.
    EXPECT_EQ(Column(form->Model().ShownItems(), &ListItem::name), (QStringList{"First", "one", "Three"}));
    EXPECT_EQ(form->Model().ShownItem(2).url, home.File("clips/three.mp4"));
    EXPECT_TRUE(form->State().TrackUrl().isEmpty());  // nothing plays
    EXPECT_TRUE(Opened().isEmpty());
}

TEST_F(OpenAnythingTest, ADropOnTheTopLevelAsksForTheSubCategory) {
    // The window still shows the categories, so there is no current sub-category to take the item
    // and the chooser has to ask.
    Drop("Main", {QUrl("https://e.org/clip.mp4")});
    auto* chooser = Open<QInputDialog>("titleChooser");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->comboBoxItems(), QStringList{"Music / Concerts"});
    // Taken while the chooser is open, so the difference found afterwards comes from accepting it.
    const QByteArray before = home.Read("data/data.tvr");
    chooser->setTextValue("Music / Concerts");
    chooser->accept();
    EXPECT_NE(home.Read("data/data.tvr"), before);
    const IniFile list(home.File("data/data.tvr"));
    // URL0 is in use, so the new item gets the next number. Its titelid 0 points to Concerts, the
    // sub-category chosen.
    EXPECT_EQ(list.ReadString("URL1", "url", ""), "https://e.org/clip.mp4");
    EXPECT_EQ(list.ReadString("URL1", "titelid", ""), "0");
}

TEST_F(OpenAnythingTest, OpenUrlOffersTheCopiedAddressAndOpenFileTakesSeveral) {
    QGuiApplication::clipboard()->setText("  http://127.0.0.1:9/watch?v=7 ");
    Choose("openUrlAction");
    auto* dialog = Open<QInputDialog>("openUrlDialog");
    ASSERT_NE(dialog, nullptr);
    // The copied address is offered without the spaces around it.
    EXPECT_EQ(dialog->textValue(), "http://127.0.0.1:9/watch?v=7");
    dialog->accept();
    EXPECT_EQ(form->State().TrackUrl(), "http://127.0.0.1:9/watch?v=7");

    // Text that is not an address must not be offered, so the dialog opens empty.
    QGuiApplication::clipboard()->setText("just words");
    Choose("openUrlAction");
    dialog = Open<QInputDialog>("openUrlDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->textValue(), "");
    dialog->reject();

    Choose("openFileAction");
    auto* files = Open<QFileDialog>("openFileDialog");
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFiles);
    // Sends the signal that a choice in the dialog would send, so the test needs no clicks in the
    // file dialog itself.
    emit files->filesSelected({home.File("clips/one.mp4"), home.File("clips/two.webm")});
    EXPECT_EQ(form->State().TrackUrl(), home.File("clips/one.mp4"));
    // The list now holds the address from the first dialog followed by both files. The rejected
    // dialog added nothing.
    EXPECT_EQ(Opened().join(' '), (QStringList{"http://127.0.0.1:9/watch?v=7", home.File("clips/one.mp4"),
                                               home.File("clips/two.webm")}).join(' '));
}

TEST_F(OpenAnythingTest, ThePlaylistEntriesOfTheListMenuImportAndExport) {
    home.Write("elsewhere/set.xspf",
               "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>"
               "<track><location>http://e.org/1</location><title>One</title></track></trackList></playlist>");
    // Showing a sub-category first is what makes the chooser below start on Music / Concerts.
    OpenFirstSubCategory();
    Choose("importPlaylistAction");
    auto* files = Open<QFileDialog>("importPlaylistDialog");
    ASSERT_NE(files, nullptr);
    emit files->fileSelected(home.File("elsewhere/set.xspf"));
    auto* chooser = Open<QInputDialog>("titleChooser");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->comboBoxItems(), (QStringList{"A new list", "Music / Concerts"}));
    EXPECT_EQ(chooser->textValue(), "Music / Concerts");  // the one shown
    chooser->accept();
    EXPECT_EQ(Column(form->Model().ShownItems(), &ListItem::name), (QStringList{"First", "One"}));

    Choose("exportAction");
    auto* save = Open<QFileDialog>("exportDialog");
    ASSERT_NE(save, nullptr);
    // The file name sent next has no extension; the chosen filter supplies it, so out becomes
    // out.xspf.
    save->selectNameFilter("XSPF playlist (*.xspf)");
    emit save->fileSelected(home.File("out"));
    // Reads the export back with the program's own reader. The name comes from the sub-category,
    // and the entries include the one imported a moment ago.
    const Playlist back = ReadPlaylistFile(home.File("out.xspf"));
    EXPECT_EQ(back.name, "Concerts");
    EXPECT_EQ(back.entries, (QList<PlaylistEntry>{{"First", "http://a/1"}, {"One", "http://e.org/1"}}));
}

}  // namespace

namespace {

// An unnamed namespace opened again in the same source file is the same namespace, so the fixture
// above can be used here.
TEST_F(OpenAnythingTest, ASkinPackageIsInstalledAndAppliedAndABrokenOneIsNotKept) {
    QDir().mkpath(home.File("elsewhere"));
    ASSERT_TRUE(SkinFixture().Write(home.File("elsewhere/Bright.tsz")));
    home.Write("elsewhere/Broken.tsz", "not a zip");
    const SkinLoader& skins = Part<SkinLoader>(*form, "skinLoader");
    form->OpenRequests({home.File("elsewhere/Bright.tsz")});
    // The skin in use is the copy in the skins folder, not the package in its outside folder.
    EXPECT_EQ(skins.skinPath, home.File("skins/Bright.tsz"));
    EXPECT_TRUE(QFileInfo::exists(home.File("skins/Bright.tsz")));
    testing::internal::CaptureStderr();
    form->OpenRequests({home.File("elsewhere/Broken.tsz")});
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(skins.skinPath, home.File("skins/Bright.tsz"));
    // The broken package must leave no file in the skins folder, and the skin applied before stays
    // in use.
    EXPECT_FALSE(QFileInfo::exists(home.File("skins/Broken.tsz")));
}

TEST_F(OpenAnythingTest, AnHlsIndexPlaysAsOneVideoAndAListOpenedAgainIsItsEarlierCopy) {
    // The #EXT-X lines mark this as an index of pieces of one stream. An m3u8 file without them
    // counts as a playlist, as mix.m3u8 does in the first test.
    home.Write("stream/index.m3u8",
               "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4.0,\nseg0.ts\n#EXTINF:4.0,\nseg1.ts\n#EXT-X-ENDLIST\n");
    const QStringList listsBefore = QDir(home.File("data")).entryList(QDir::Files);
    form->OpenRequests({home.File("stream/index.m3u8")});
    EXPECT_EQ(form->State().TrackUrl(), home.File("stream/index.m3u8"));
    EXPECT_EQ(Opened(), QStringList{home.File("stream/index.m3u8")});
    // A playlist would have switched the window to a new list; the index leaves the user's own
    // list open.
    EXPECT_EQ(form->Model().listPath, home.File("data/data.tvr"));

    // The same outside list, opened twice beside the user's own "data.tvr".
    home.Write("elsewhere/data.tvr", "[main]\nname0=Theirs\n");
    // The first pass makes data (2).tvr. The second finds that copy with the same content and
    // opens it again, where a data (3).tvr would mean that the copies pile up.
    for (int time = 0; time < 2; ++time) {
        form->OpenRequests({home.File("elsewhere/data.tvr")});
        EXPECT_EQ(form->Model().listPath, home.File("data/data (2).tvr")) << time;
    }
    QStringList listsAfter = QDir(home.File("data")).entryList(QDir::Files);
    // Takes out the one copy that is expected, so what remains must equal the listing from before.
    listsAfter.removeAll("data (2).tvr");
    EXPECT_EQ(listsAfter, listsBefore);
}

TEST_F(OpenAnythingTest, RecentHoldsTheLastTenOpenedFromOutsideAndOpensThemAgain) {
    const auto recent = [&] {
        // The entries are filled in when the menu is about to show. Sending the signal does that
        // without putting the menu on screen.
        QMenu& menu = Part<QMenu>(*form, "recentOpenedMenu");
        emit menu.aboutToShow();
        QStringList entries;
        // Leaves out separators, disabled entries and the Clear entry. The tool tip is read
        // because it has the full address, while the caption is only a short name.
        for (QAction* action : menu.actions())
            if (action->isEnabled() && !action->isSeparator() && action->objectName() != "clearRecentAction")
                entries << action->toolTip();
        return entries;
    };
    EXPECT_EQ(recent(), QStringList{});
    form->OpenRequests({home.File("clips/one.mp4")});
    form->OpenRequests({home.File("missing.mp4")});  // not opened, not kept
    // Together with one.mp4 this makes eleven openings, one more than the menu holds, so one.mp4
    // drops off the end.
    for (int n = 1; n <= 10; ++n) form->OpenRequests({QStringLiteral("http://127.0.0.1:9/%1.mp4").arg(n)});
    QStringList expected;
    for (int n = 10; n >= 1; --n) expected << QStringLiteral("http://127.0.0.1:9/%1.mp4").arg(n);
    EXPECT_EQ(recent(), expected);
    // One opened again moves to the front; the list survives the program.
    form->OpenRequests({"file://" + home.File("clips/one.mp4")});
    expected.prepend(home.File("clips/one.mp4"));
    // The list was full, so putting one.mp4 in front pushes out the oldest, 1.mp4.
    expected.removeLast();
    // Ends the first window completely, so the second can know the entries only from what was
    // saved.
    form.reset();
    form = std::make_unique<MainWindow>(QStringList{}, home.Dir());
    form->PlayerControl()->SetVideoFactory([] { return std::make_unique<SilentVideo>(); });
    form->show();
    EXPECT_EQ(recent(), expected);
    // A choice in the menu opens it as it was opened first; Clear empties it.
    QMenu& menu = Part<QMenu>(*form, "recentOpenedMenu");
    EXPECT_EQ(menu.actions().first()->text(), "one.mp4");
    // Position 1 holds the entry after one.mp4, which is 10.mp4, the latest of the numbered ones.
    menu.actions().at(1)->trigger();
    EXPECT_EQ(form->State().TrackUrl(), "http://127.0.0.1:9/10.mp4");
    Part<QAction>(*form, "clearRecentAction").trigger();
    EXPECT_EQ(recent(), QStringList{});
}

}  // namespace
