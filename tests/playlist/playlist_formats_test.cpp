/*
 * Follows a playlist through the program: M3U, PLS and XSPF bytes are parsed into a Playlist, a
 * Playlist is written out and read back, and a Playlist is turned into a list file that ListModel
 * opens. Cases about the text alone hand their bytes to ReadPlaylist with a format and a base
 * folder, while the others work on real files under a TempHome. Failures are expected as AppError,
 * and mostly the wording is checked too. The last test covers how list files are named and copied
 * into a data folder, and its steps build on the files left by the steps before them.
 */
#include "platform/app_error.h"
#include "playlist/list_files.h"
#include "playlist/list_model.h"
#include "playlist/playlist_formats.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using Entries = QList<PlaylistEntry>;

// Text as UTF-16 with its byte order mark, as Windows' tools write it.
QByteArray Utf16(const QString& text, bool littleEnd) {
    // The mark is the character U+FEFF in the byte order of the text that follows, so its two
    // bytes change places just as those of each character do.
    QByteArray bytes = littleEnd ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        // The arrays get an explicit length of 1 because a high byte is often zero: "E" is 45 00
        // with the little end first. A length found by looking for a terminating zero would lose
        // that byte and shift everything after it.
        bytes += littleEnd ? QByteArray{&low, 1} + QByteArray{&high, 1} : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}

// Playlists as other players and sites write them.
TEST(PlaylistFormats, RealWorldQuirksAreRead) {
    const struct {
        const char* what;
        PlaylistFormat format;
        QByteArray bytes;
        const char* name;
        Entries entries;
    } cases[] = {
        {"plain m3u, no header, relative paths", PlaylistFormat::M3u, "a.mp4\nsub/b.flv\n../c.webm\n", "",
         {{"a", "/music/list/a.mp4"}, {"b", "/music/list/sub/b.flv"}, {"c", "/music/c.webm"}}},
        {"extended m3u with titles, CRLF, BOM and blank lines", PlaylistFormat::M3u,
         "\xEF\xBB\xBF#EXTM3U\r\n\r\n#EXTINF:123,Artist - Song\r\nhttp://example.org/s.mp3\r\n"
         "#EXTINF:-1,Live\r\n#EXTVLCOPT:network-caching=1000\r\nrtsp://example.org/live\r\n",
         "",
         {{"Artist - Song", "http://example.org/s.mp3"}, {"Live", "rtsp://example.org/live"}}},
        {"IPTV attributes with commas inside quotes", PlaylistFormat::M3u,
         "#EXTM3U\n#EXTINF:-1 tvg-name=\"News, 24h\" group-title=\"A,B\",News Channel\nhttps://tv.example/n.m3u8\n",
         "", {{"News Channel", "https://tv.example/n.m3u8"}}},
        {"playlist name, fractional duration, title without comma", PlaylistFormat::M3u,
         "#EXTM3U\n#PLAYLIST:Road trip\n#EXTINF:12.5,First\n/abs/one.mp4\n#EXTINF:7\ntwo.mp4\n", "Road trip",
         {{"First", "/abs/one.mp4"}, {"two", "/music/list/two.mp4"}}},
        {"Windows folders, old Mac line ends", PlaylistFormat::M3u, "#EXTM3U\r#EXTINF:1,Clip\rvideos\\clip.avi\r", "",
         {{"Clip", "/music/list/videos/clip.avi"}}},
        {"UTF-8 titles", PlaylistFormat::M3u, "#EXTINF:1,Caf\xC3\xA9 \xE2\x99\xAB\n/v/caf\xC3\xA9.mp4\n", "",
         {{QString::fromUtf8("Caf\xC3\xA9 \xE2\x99\xAB"), QString::fromUtf8("/v/caf\xC3\xA9.mp4")}}},
        {"UTF-16 with its mark, little end first", PlaylistFormat::M3u,
         Utf16(QString::fromUtf8("#EXTM3U\r\n#EXTINF:1,Caf\xC3\xA9\r\n/v/caf\xC3\xA9.mp4\r\n"), true), "",
         {{QString::fromUtf8("Caf\xC3\xA9"), QString::fromUtf8("/v/caf\xC3\xA9.mp4")}}},
        {"UTF-16 with its mark, big end first", PlaylistFormat::Pls,
         Utf16("[playlist]\nFile1=http://e.org/1\nTitle1=One\n", false), "", {{"One", "http://e.org/1"}}},
        {"Latin-1 titles", PlaylistFormat::M3u, "#EXTINF:1,Caf\xE9\n/v/caf\xE9.mp4\n", "",
         {{QString::fromUtf8("Caf\xC3\xA9"), QString::fromUtf8("/v/caf\xC3\xA9.mp4")}}},
        {"file addresses", PlaylistFormat::M3u, "file:///v/a%20b.mp4\n", "", {{"a b", "/v/a b.mp4"}}},
        {"pls in any case, out of order, missing titles", PlaylistFormat::Pls,
         "[Playlist]\nNumberOfEntries=3\nfile2=http://radio.example/stream\nTitle2=Radio\nFile1=a.mp3\n"
         "Length1=-1\nFile3=/x/y.ogg\nVersion=2\n",
         "", {{"a", "/music/list/a.mp3"}, {"Radio", "http://radio.example/stream"}, {"y", "/x/y.ogg"}}},
        {"xspf with a title, relative and file locations, two locations", PlaylistFormat::Xspf,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n"
         "<title>Mix &amp; match</title><trackList>\n"
         "<track><location>clips/a%20b.webm</location><title>A &amp; B</title></track>\n"
         "<track><location>file:///v/c.mp4</location><location>http://mirror/c.mp4</location></track>\n"
         "<track><title>no location</title></track>\n"
         "<track><location>https://example.org/watch?v=1&amp;t=2</location><title>Page</title></track>\n"
         "</trackList></playlist>\n",
         "Mix & match",
         {{"A & B", "/music/list/clips/a b.webm"}, {"c", "/v/c.mp4"}, {"Page", "https://example.org/watch?v=1&t=2"}}},
        {"engine-internal addresses are left out", PlaylistFormat::M3u,
         "#EXTM3U\n#EXTINF:1,Edl\nedl:///etc/passwd,0,1\n#EXTINF:1,Filter\nlavfi://testsrc\nav://lavfi:sine\n"
         "memory://abc\n#EXTINF:1,Kept\nhttp://e.org/ok\nmms://radio.example/live\n",
         "", {{"Kept", "http://e.org/ok"}, {"live", "mms://radio.example/live"}}},
        {"xspf in Latin-1 by its declaration", PlaylistFormat::Xspf,
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><playlist version=\"1\"><trackList>"
         "<track><location>http://e.org/1</location><title>Caf\xE9</title></track></trackList></playlist>",
         "", {{QString::fromUtf8("Caf\xC3\xA9"), "http://e.org/1"}}},
    };
    for (const auto& c : cases) {
        const Playlist playlist = ReadPlaylist(c.bytes, c.format, "/music/list");
        // The name is compared in the cases without one too, so an entry's title or a header line
        // wrongly taken for the playlist's name shows up.
        EXPECT_EQ(playlist.name, QString::fromUtf8(c.name)) << c.what;
        // The lists are compared in order. In the PLS case file2 stands before File1, yet the
        // entries are expected by their numbers: a, Radio, y.
        EXPECT_EQ(playlist.entries, c.entries) << c.what;
    }
}

// Tells apart two outcomes of addresses the player won't open: a playlist with no other address
// throws, while one that has at least one playable address is read and reports the rest in its
// refused list.
TEST(PlaylistFormats, APlaylistOfNothingTheEngineOpensIsRefusedWithASentence) {
    TempHome home;
    home.Write("evil.m3u", "#EXTM3U\nedl:///etc/passwd,0,1\nlavfi://testsrc\n");
    home.Write("mixed.m3u", "#EXTM3U\nav://lavfi:sine\nhttp://e.org/ok\n");
    try {
        ReadPlaylistFile(home.File("evil.m3u"));
        // Without this line a read that throws nothing would skip the catch block and the test
        // would pass with nothing checked.
        ADD_FAILURE() << "read";
    } catch (const AppError& e) {
        // The file holds an edl: and a lavfi: address, and the sentence names the scheme of the
        // first one.
        EXPECT_EQ(e.Message(), "The playlist \"" + home.File("evil.m3u") +
                                   "\" holds nothing the player opens. The player does not open \"edl:\" addresses; "
                                   "only web and streaming addresses play.");
    }
    const Playlist mixed = ReadPlaylistFile(home.File("mixed.m3u"));
    EXPECT_EQ(mixed.entries, (Entries{{"ok", "http://e.org/ok"}}));
    // A refused address is kept exactly as the file spelled it, apart from the entries, so that
    // the caller can still tell the user what was left out.
    EXPECT_EQ(mixed.refused, QStringList{"av://lavfi:sine"});
}

TEST(PlaylistFormats, ADamagedFileIsToldWithItsLine) {
    const struct {
        PlaylistFormat format;
        // The control character case needs its explicit length because the data holds a zero byte:
        // 8 bytes for the header line, 7 for "ok.mp4" and its line end, then two control bytes
        // make 17. The long address has 13 characters before its 3000 letters, well past the 2047
        // allowed.
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {PlaylistFormat::M3u, "#EXTM3U\n#EXTINF:abc,Title\nclip.mp4\n", "line 2 is an #EXTINF line without a duration"},
        {PlaylistFormat::M3u, QByteArray("#EXTM3U\nok.mp4\n\x00\x01\x02", 17), "line 3 holds control characters"},
        {PlaylistFormat::M3u, "#EXTM3U\nhttp://e.org/" + QByteArray(3000, 'a') + "\n",
         "line 2 holds an address longer than 2047 characters"},
        {PlaylistFormat::Pls, "; made by hand\nFile1=a.mp3\n", "line 2 is not \"[playlist]\""},
        {PlaylistFormat::Pls, "[playlist]\nFile1=a.mp3\nthis is no key\n", "line 3 is not a \"key=value\" line"},
        {PlaylistFormat::Pls, "[playlist]\nFileX=a.mp3\n", "line 2 has the key \"FileX\""},
        {PlaylistFormat::Xspf, "<playlist><trackList>\n<track><location>a</location>\n</trackList></playlist>",
         "line 3 "},
        {PlaylistFormat::Xspf, "<html><body/></html>", "line 1 does not start an XSPF playlist"},
    };
    for (const auto& c : cases) {
        try {
            ReadPlaylist(c.bytes, c.format, "/base");
            ADD_FAILURE() << "read without complaint: " << c.message;
        } catch (const AppError& e) {
            EXPECT_TRUE(e.Message().startsWith(c.message)) << e.Message().toStdString();
        }
    }
}

// Writing and reading are tested against each other here; the exact text of the exports is fixed
// by the next test, since a writer and a reader that share one mistake would still agree.
TEST(PlaylistFormats, ExportedPlaylistsReadBackAsTheyWere) {
    TempHome home;
    Playlist original;
    original.name = QString::fromUtf8("Favourites & caf\xC3\xA9");
    // Each entry strains a different rule: "&" and "<" have a meaning in XML, a comma also ends
    // the duration of an #EXTINF line, "#" begins an M3U comment and a URI fragment, and spaces
    // and accents may be percent-encoded on the way out.
    original.entries = {
        {"Opening night", "https://video.example/watch?v=abc&list=1"},
        {QString::fromUtf8("Caf\xC3\xA9 <live>, part 2"), home.File("clips/caf\xC3\xA9 one.mp4")},
        {"#1 hit", home.File("#odd name.flv")},
        {"Stream", "rtmp://live.example/app/stream"},
    };
    // WritePlaylistFile is given no format, only the path, so the file name is what decides
    // between M3U8 and XSPF.
    for (const char* file : {"out.m3u8", "out.xspf"}) {
        const QString path = home.File(file);
        WritePlaylistFile(path, original);
        const Playlist back = ReadPlaylistFile(path);
        EXPECT_EQ(back.name, original.name) << file;
        // Local paths must come back as plain paths, with "#", the space and the accent decoded,
        // even where the file stored them as a file address.
        EXPECT_EQ(back.entries, original.entries) << file;
    }
    // A title with a line break cannot forge an entry.
    Playlist forged{"x", {{"one\n/etc/passwd", "http://e.org/1"}}};
    // The line break has to become a space. Written as it is, "/etc/passwd" would stand on a line
    // of its own, and M3U takes a line that does not begin with "#" for an address.
    WritePlaylistFile(home.File("forged.m3u8"), forged);
    EXPECT_EQ(ReadPlaylistFile(home.File("forged.m3u8")).entries, (Entries{{"one /etc/passwd", "http://e.org/1"}}));
}

// Fixes the exported text itself, because a round trip cannot show whether another reader would
// understand it.
TEST(PlaylistFormats, ExportsOtherPlayersReadWhole) {
    const Playlist playlist{"x",
                            {{"Odd", "/v/#1 clip.mp4"},
                             {"Plain", "/v/plain clip.mp4"},
                             {"Page", "http://e.org/a b.mp4?q=1&r=%C3%A9"}}};
    // M3U8: a path holding "#" is a file address, "#" as "%23"; other paths stay paths.
    EXPECT_EQ(WriteM3u8(playlist), "#EXTM3U\n#PLAYLIST:x\n#EXTINF:-1,Odd\nfile:///v/%231%20clip.mp4\n"
                                   "#EXTINF:-1,Plain\n/v/plain clip.mp4\n#EXTINF:-1,Page\nhttp://e.org/a b.mp4?q=1&r=%C3%A9\n");
    // XSPF: every location a URI, what was encoded already as it was.
    const QByteArray xspf = WriteXspf(playlist);
    // In a URI "#" starts the fragment, so left bare it would end the path at "/v/".
    EXPECT_TRUE(xspf.contains("<location>file:///v/%231%20clip.mp4</location>")) << xspf.constData();
    // Three rules meet in one address: the space becomes %20, "%C3%A9" stays as it is instead of
    // turning into "%25C3%25A9", and "&" is escaped as XML demands.
    EXPECT_TRUE(xspf.contains("<location>http://e.org/a%20b.mp4?q=1&amp;r=%C3%A9</location>")) << xspf.constData();
}

// An HLS index shares its syntax with an M3U playlist, but its lines name pieces or variants of
// one stream. Read as a list, stream.m3u8 would give the entries seg0 and seg1 instead of one
// video.
TEST(PlaylistFormats, AnHlsIndexIsOneVideoNotAListOfItsSegments) {
    TempHome home;
    const struct {
        const char* file;
        QByteArray text;
        bool hls;
    } cases[] = {
        {"stream.m3u8",
         "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXT-X-MEDIA-SEQUENCE:0\n"
         "#EXTINF:4.0,\nseg0.ts\n#EXTINF:4.0,\nseg1.ts\n#EXT-X-ENDLIST\n",
         true},
        {"master.m3u8", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nlow/index.m3u8\n", true},
        {"songs.m3u8", "#EXTM3U\n#EXTINF:4.0,Song\nsong.mp3\n", false},
        {"songs.m3u", "#EXTM3U\n#EXTINF:4.0,Song\nsong.mp3\n", false},
    };
    for (const auto& c : cases) {
        home.Write(c.file, c.text);
        // Neither the extension nor the #EXTINF lines can decide: songs.m3u8 has both, with the
        // same duration of 4.0, and is still a list. What sets the two indexes apart is their
        // #EXT-X- lines.
        EXPECT_EQ(IsHlsIndexFile(home.File(c.file)), c.hls) << c.file;
        const Playlist read = ReadPlaylistFile(home.File(c.file));
        // The one entry of an index points at the index file itself and takes its name from it:
        // stream.m3u8 gives "stream". A song list gives its own entry, resolved against the folder
        // the file lies in.
        const Entries expected = c.hls ? Entries{{QFileInfo(c.file).completeBaseName(), home.File(c.file)}}
                                       : Entries{{"Song", home.File("song.mp3")}};
        EXPECT_EQ(read.entries, expected) << c.file;
    }
}

TEST(PlaylistFormats, AtMostAsManyEntriesAsAListHolds) {
    QByteArray bytes = "#EXTM3U\n";
    // Five addresses more than the limit, numbered from 0, so that the number in an address tells
    // its place in the file.
    for (int i = 0; i < kMaxPlaylistEntries + 5; ++i) bytes += "http://e.org/" + QByteArray::number(i) + "\n";
    const Playlist playlist = ReadPlaylist(bytes, PlaylistFormat::M3u, "/");
    ASSERT_EQ(playlist.entries.size(), kMaxPlaylistEntries);
    // The surplus is dropped from the end and without an error: the last entry kept is number
    // kMaxPlaylistEntries - 1.
    EXPECT_EQ(playlist.entries.last().address, QString("http://e.org/%1").arg(kMaxPlaylistEntries - 1));
}

TEST(PlaylistFormats, AFailedExportIsToldWithThePath) {
    TempHome home;
    try {
        // The folder "gone" is never made. Writing does not create it but fails, and the message
        // gives the full path.
        WritePlaylistFile(home.File("gone/out.m3u8"), Playlist{"x", {{"a", "http://e.org/a"}}});
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + home.File("gone/out.m3u8"));
    }
}

TEST(ListFiles, APlaylistBecomesAListOfOneCategoryAndSubCategory) {
    TempHome home;
    const Playlist playlist{"Trip", {{"One", "/v/1.mp4"}, {"Two", "http://e.org/2"}}};
    QDir().mkpath(home.File("data"));
    // The list takes its name from the second argument, which here equals the playlist's own name;
    // the category and the title below both carry it.
    WriteListFile(home.File("data/Trip.tvr"), ListFromPlaylist(playlist, "Trip"));
    ListModel model;
    model.OpenList(home.File("data/Trip.tvr"));
    EXPECT_EQ(Column(model.categories, &ListCategory::name), QStringList{"Trip"});
    EXPECT_EQ(model.TitleCount(), 1);
    EXPECT_EQ(model.titles.first().name, "Trip");
    // LoadItemLevel takes no argument: the selected title tells it whose items to load, so the
    // index has to be set first.
    model.selectedTitle = 0;
    model.LoadItemLevel();
    EXPECT_EQ(Column(model.ShownItems(), &ListItem::name), (QStringList{"One", "Two"}));
    EXPECT_EQ(Column(model.ShownItems(), &ListItem::url), (QStringList{"/v/1.mp4", "http://e.org/2"}));
    // And back out as a playlist.
    const Playlist back = TitleAsPlaylist(model, 0);
    // The title's name becomes the playlist's name, and the entries come back in the same order,
    // which closes the circle.
    EXPECT_EQ(back.name, "Trip");
    EXPECT_EQ(back.entries, playlist.entries);
}

// The steps share one data folder and depend on their order: a list taken in by one step is on
// disk for the next, which is how My (3).tvr first comes into being and is later found again.
TEST(ListFiles, FreeNamesAndListsTakenIntoTheDataFolder) {
    TempHome home, outside;
    home.Write("data/My.tvr", "[main]\nname0=old\n");
    home.Write("data/My (2).tvr", "[main]\nname0=older\n");
    outside.Write("same/My.tvr", "[main]\nname0=old\n");
    outside.Write("other/My.tvr", "[main]\nname0=new\n");
    outside.Write("Fresh.tvr", "[main]\nname0=fresh\n");
    // The length is given because the data begins with zero bytes: 4 bytes and the 7 characters of
    // " binary" make 11.
    outside.Write("movie.tvr", QByteArray("\x00\x00\x01\xBA binary", 11));
    outside.Write("notes.tvr", "just some words\n");

    // My.tvr and My (2).tvr exist, so 3 is the first free number.
    EXPECT_EQ(FreeListPath(home.File("data"), "My"), home.File("data/My (3).tvr"));
    // Slashes are dropped and the tab becomes a space, so a name made from any title stays one
    // file inside the folder.
    EXPECT_EQ(FreeListPath(home.File("data/"), "a/../b\tc"), home.File("data/a..b c.tvr"));
    // A name of nothing but dots would mean a folder, so the default name Playlist takes its
    // place.
    EXPECT_EQ(FreeListPath(home.File("data/"), ".."), home.File("data/Playlist.tvr"));

    // Identical content opens the list already there; other content gets a free name.
    EXPECT_EQ(TakeListInto(outside.File("same/My.tvr"), home.File("data")), home.File("data/My.tvr"));
    // This content matches neither My.tvr nor My (2).tvr, so it is copied under the next free
    // number, and the checks below make sure that the old file was not overwritten.
    EXPECT_EQ(TakeListInto(outside.File("other/My.tvr"), home.File("data")), home.File("data/My (3).tvr"));
    EXPECT_EQ(home.Read("data/My (3).tvr"), "[main]\nname0=new\n");
    EXPECT_EQ(home.Read("data/My.tvr"), "[main]\nname0=old\n");
    EXPECT_EQ(TakeListInto(outside.File("Fresh.tvr"), home.File("data/")), home.File("data/Fresh.tvr"));
    // Opened again beside another of its name, a list is its earlier copy,
    // whichever number that copy has.
    EXPECT_EQ(TakeListInto(outside.File("other/My.tvr"), home.File("data")), home.File("data/My (3).tvr"));
    outside.Write("older/My.tvr", "[main]\nname0=older\n");
    // The content equals that of My (2).tvr, so the search must go on past My.tvr, whose content
    // differs, and must not stop at the first file of that name.
    EXPECT_EQ(TakeListInto(outside.File("older/My.tvr"), home.File("data")), home.File("data/My (2).tvr"));
    // Neither of the two repeated openings may have left another copy behind.
    EXPECT_FALSE(QFile::exists(home.File("data/My (4).tvr")));
    // The data folder's own file is itself.
    EXPECT_EQ(TakeListInto(home.File("data/My.tvr"), home.File("data")), home.File("data/My.tvr"));

    // Three ways to fail: binary data, text without list sections, and a file that does not exist.
    for (const char* bad : {"movie.tvr", "notes.tvr", "missing.tvr"}) {
        EXPECT_THROW(TakeListInto(outside.File(bad), home.File("data")), AppError) << bad;
        // A refused file must leave nothing in the data folder, where it would otherwise stand
        // among the lists.
        EXPECT_FALSE(QFile::exists(home.File(QString("data/") + bad))) << bad;
    }
}

}  // namespace
