/*
 * Checks how start variables are split and decoded, how a movie is serialized and parsed back, and
 * how the built-in player movie is put on disk. Sample supplies the parser tests with one small
 * movie. The writer tests each work under a temporary folder of their own and judge the outcome by
 * the bytes on disk, the file's time or the error thrown.
 */
#include "player/movie/movie_file.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "platform/app_error.h"
#include "player/flash_vars.h"
#include "player/movie/write_player_movie.h"
#include "support/temp_home.h"

namespace {

TEST(FlashVars, SplitsAndDecodes) {
    using Vars = FlashVarList;
    struct Case {
        const char* text;
        Vars vars;
    };
    // Splitting comes before decoding, so "%26" inside an address does not start a new variable.
    // Entries without a name are dropped, a name without "=" gets an empty value, and a percent
    // sign without two hex digits after it stays as it is.
    const Case cases[] = {
        {"url=http://h/a%26b.flv&titel=A%20%26%20B&host=guba",
         {{"url", "http://h/a&b.flv"}, {"titel", "A & B"}, {"host", "guba"}}},
        {"a=1%3D2=3", {{"a", "1=2=3"}}},  // only the first "=" splits
        {"&&a=&=x&b", {{"a", ""}, {"b", ""}}},
        {"a=100%&b=%zz%4&c=%e2%82%ac", {{"a", "100%"}, {"b", "%zz%4"}, {"c", "€"}}},
        {"a=x+y", {{"a", "x+y"}}},  // a plus stays a plus
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseFlashVars(c.text), c.vars) << c.text;
}

MovieFile Sample() {
    MovieFile movie;
    movie.kind = "player";
    movie.stage = QSizeF(320, 200);
    movie.frameRate = 30;
    movie.settings.insert("accent", "#ff0000");
    // The explicit size keeps the leading zero byte, which would otherwise end the string. The two
    // newlines look like the end of a header, so a parser has to go by the stated length.
    movie.assets.insert("a.bin", QByteArray("\0\n\nxy", 5));
    movie.assets.insert("empty", {});
    return movie;
}

TEST(MovieFile, RoundTrips) {
    const auto back = MovieFile::Parse(Sample().Serialize());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, "player");
    EXPECT_EQ(back->stage, QSizeF(320, 200));
    EXPECT_EQ(back->frameRate, 30);
    EXPECT_EQ(back->settings.value("accent"), "#ff0000");
    EXPECT_EQ(back->assets, Sample().assets);
}

TEST(MovieFile, RefusesWhatIsNotAWholeMovie) {
    // A cut is accepted only between records: after the header or after an asset.
    const QByteArray whole = Sample().Serialize();
    // The first blank line ends the header; the one inside a.bin comes later and is not found
    // here.
    const qsizetype headerEnd = whole.indexOf("\n\n") + 2;
    // The record line is 14 bytes and the content 5, so the first asset ends 19 bytes after the
    // header. This relies on a.bin being written before "empty".
    const qsizetype firstAssetEnd = headerEnd + QByteArray("asset a.bin 5\n").size() + 5;
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        const bool boundary = cut == headerEnd || cut == firstAssetEnd;
        EXPECT_EQ(MovieFile::Parse(whole.left(cut)).has_value(), boundary) << cut;
    }
    // Each entry breaks one rule: the signature, a positive size, a positive rate, a numeric size,
    // an asset no longer than the bytes that follow (99 stated, 5 present), a length that is not
    // negative, and a known record type.
    const QByteArray bad[] = {
        "FWS\x09...",
        "TVRMOVIE 1\nwidth=-3\n\n",
        "TVRMOVIE 1\nrate=0\n\n",
        "TVRMOVIE 1\nwidth=abc\n\n",
        "TVRMOVIE 1\n\nasset x 99\nshort",
        "TVRMOVIE 1\n\nasset x -1\n",
        "TVRMOVIE 1\n\nwhat is this\n",
    };
    for (const QByteArray& bytes : bad) EXPECT_FALSE(MovieFile::Parse(bytes)) << bytes.constData();
}

TEST(WritePlayerMovie, WritesTheBuiltInMovieAfreshEveryTime) {
    TempHome home;
    // An older file with other content must be replaced, not kept.
    home.Write("player.swf", "edited by the user");
    WritePlayerMovie(home.Dir());
    const QByteArray written = home.Read("player.swf");
    EXPECT_EQ(written, BuiltInPlayerMovie());

    const auto movie = MovieFile::Parse(written);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->kind, "player");
    EXPECT_EQ(movie->stage, QSizeF(579, 322));
    EXPECT_EQ(movie->frameRate, 25);
    const QImage logo = QImage::fromData(movie->assets.value("logo.png"));
    ASSERT_FALSE(logo.isNull());
    EXPECT_TRUE(logo.hasAlphaChannel());
    // The artwork is not empty: some pixels are opaque, the corners are clear.
    EXPECT_EQ(qAlpha(logo.pixel(0, 0)), 0);
    // This position lies inside the artwork, so a change to the logo may need another one.
    EXPECT_EQ(qAlpha(logo.pixel(40, 100)), 255);
}

TEST(WritePlayerMovie, LeavesAMovieWithTheSameBytesAlone) {
    const QByteArray movie = BuiltInPlayerMovie();
    QByteArray sameSize = movie;
    // The XOR with a nonzero value always changes the byte, so only a comparison of contents, not
    // of sizes, can notice the difference.
    sameSize[sameSize.size() / 2] = char(sameSize[sameSize.size() / 2] ^ 0x55);
    const struct {
        const char* what;
        QByteArray present;
        bool rewritten;
    } cases[] = {
        {"the built-in movie", movie, false},
        {"same size, other bytes", sameSize, true},
        {"shorter", movie.left(movie.size() - 1), true},
    };
    // The file is given a time far in the past. If it still has that time after the call, it was
    // not written again.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1000000000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        home.Write("player.swf", c.present);
        QFile file(home.File("player.swf"));
        // Qt sets a file's time only while the file is open.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime));
        file.close();
        WritePlayerMovie(home.Dir());
        EXPECT_EQ(home.Read("player.swf"), movie);
        EXPECT_EQ(QFileInfo(home.File("player.swf")).lastModified() != old, c.rewritten);
    }
}

TEST(WritePlayerMovie, ReportsAFolderItCannotWrite) {
    TempHome home;
    const QString missing = home.Dir() + "no/such/folder/";
    try {
        WritePlayerMovie(missing);
        FAIL() << "no error";
    } catch (const AppError& e) {
        // The message names the whole path of the file, not just the folder.
        EXPECT_EQ(e.Message(), "Cannot create file " + missing + "player.swf");
    }
}

}  // namespace
