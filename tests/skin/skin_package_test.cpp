/*
 * These tests follow a skin from the bytes of its archive to the pictures and outlines a window
 * needs. ReadZipMembers and ZipReader turn an archive into named members, the picture decoders
 * turn members into images, keying makes one colour transparent, and ComputeOutline makes a region
 * of the opaque pixels that remain. SkinPackage::Load joins these steps, and its tests check the
 * combined result and the exact error texts. Damaged input is made by writing a sound archive or
 * picture first and then changing a few bytes, so that each case has one known defect.
 */
#include "platform/app_error.h"
#include "formats/bmp_reader.h"
#include "formats/zip_package.h"
#include "playlist/ini_file.h"
#include "skin/skin_package.h"
#include "skin/window_outline.h"
#include "support/skin_fixture.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Turns a thrown AppError into its text so that a test can compare it in one line. A run that does
// not throw gives "no error", which differs from the expected messages; exceptions of other types
// pass through.
QString ErrorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const AppError& e) {
        return e.Message();
    }
    return "no error";
}

TEST(SkinPackage, ReadsAWholePackageAndCleansUp) {
    TempHome home;
    // The second round puts the members in nested folders inside the archive; the results must be
    // the same, so members are found by their last name part.
    for (const QString folder : {"", "inside/a/folder/"}) {
        SkinFixture f;
        f.folder = folder;
        ASSERT_TRUE(f.Write(home.File("s.tsz")));
        // A working folder an earlier version left behind goes; none is made.
        ASSERT_TRUE(QDir().mkpath(home.File("skins/~tmp/left")));
        const SkinPackage p = SkinPackage::Load(home.File("s.tsz"), home.File("skins/~tmp"));
        EXPECT_EQ(p.layout.window, QSize(60, 40)) << folder.toStdString();
        EXPECT_EQ(p.layout.player, QRect(2, 2, 30, 20));
        EXPECT_EQ(p.layout.dirup, QRect(34, 2, 6, 4));
        EXPECT_EQ(p.layout.foldIn, QPoint(33, 20));
        EXPECT_EQ(SkinColor(p.layout.transparentColor), QColor(0x79, 0x00, 0x5e));
        // Every picture but the folded one, which is made when first shown,
        // from the bytes read here: the file may be gone by then.
        EXPECT_EQ(p.bitmaps.size(), std::size(kSkinBitmaps) - 1);
        // The folded picture is not kept, yet its outline is part of the package, as the
        // foldedOutline check below shows.
        EXPECT_EQ(p.bitmaps.count("skin2.bmp"), 0u);
        EXPECT_EQ(p.Bitmap("skin.bmp").size(), QSize(60, 40));
        // Removing the file first proves that the folded picture is made from p.bytes and not read
        // again from disk.
        QFile::remove(home.File("s.tsz"));
        const QImage folded = FoldedWindowPicture(p.bytes, SkinFixture::kKey);
        EXPECT_EQ(folded.size(), QSize(60, 40));
        // Both window pictures come keyed: the key is see-through, the rest
        // opaque, and the outlines are their opaque pixels.
        for (const QImage& picture : {p.Bitmap("skin.bmp"), folded}) {
            EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
            // The corner lies in the key-coloured frame, while (30, 20) is well inside the window.
            EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
            EXPECT_EQ(qAlpha(picture.pixel(30, 20)), 255);
        }
        // ComputeOutline gives an optional, so this holds only if an outline exists and is the
        // same region.
        EXPECT_EQ(p.outline, ComputeOutline(p.Bitmap("skin.bmp")));
        EXPECT_EQ(p.foldedOutline, ComputeOutline(folded));
        EXPECT_FALSE(p.outline.contains(QPoint(0, 0)));
        EXPECT_TRUE(p.outline.contains(QPoint(30, 20)));
        EXPECT_FALSE(QFileInfo::exists(home.File("skins/~tmp")));
    }
}

// A package without skin.ini still loads; the layout numbers checked here come out as zero instead
// of raising an error.
TEST(SkinPackage, MissingLayoutGivesZeros) {
    TempHome home;
    SkinFixture f;
    f.omit = {"skin.ini"};
    ASSERT_TRUE(f.Write(home.File("s.tsz")));
    const SkinPackage p = SkinPackage::Load(home.File("s.tsz"), home.File("w"));
    EXPECT_EQ(p.layout.window, QSize(0, 0));
    EXPECT_EQ(p.layout.player, QRect(0, 0, 0, 0));
    EXPECT_EQ(p.layout.foldSize, QSize(0, 0));
    EXPECT_EQ(p.layout.normalColor, 0);
}

// Key and white pixels in turn, across and down: one rectangle per white pixel.
QImage Checkerboard(int width, int height) {
    // A pixel is white where x + y is even, so (0, 0) is white and (1, 0) is key. White pixels
    // meet only at their corners, which keeps them from merging into larger rectangles.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, (x + y) % 2 ? SkinFixture::kKey : qRgb(255, 255, 255));
    return image;
}

QImage Solid(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // This colour must stay more than 4 away from the key on at least one channel, or keying would
    // empty the picture.
    image.fill(qRgb(10, 20, 30));
    return image;
}

TEST(SkinPackage, BadPackagesAreRefusedWithTheMemberNamed) {
    TempHome home;
    const QByteArray bmp = SkinFixture::Bmp(SkinFixture::WindowPicture());
    // 260 x 260 white pixels, each alone: more rectangles than a shape may have.
    const QByteArray scattered = SkinFixture::Bmp(Checkerboard(520, 260));
    // Each case leaves out or replaces one member of an otherwise good fixture. The two skin2.bmp
    // cases show that the folded picture is checked during the load, although it is not kept. The
    // sizes of 8193 are the first ones past the limit of 8192.
    const struct {
        const char* what;
        QStringList omit;
        QMap<QString, QByteArray> replace;
        const char* message;
    } cases[] = {
        {"missing bitmap", {"scrubber.bmp"}, {}, "The skin s.tsz cannot be used: \"scrubber.bmp\" is missing."},
        {"truncated bitmap", {}, {{"skin2.bmp", bmp.left(bmp.size() - 100)}},
         "The skin s.tsz cannot be used: \"skin2.bmp\" is damaged."},
        {"not a bitmap", {}, {{"play2.bmp", "hello"}}, "The skin s.tsz cannot be used: \"play2.bmp\" is damaged."},
        {"wider than 8192 px", {}, {{"play1.bmp", SkinFixture::Bmp(Solid(8193, 1))}},
         "The skin s.tsz cannot be used: \"play1.bmp\" is damaged."},
        {"taller than 8192 px", {}, {{"scrollbar.bmp", SkinFixture::Bmp(Solid(1, 8193))}},
         "The skin s.tsz cannot be used: \"scrollbar.bmp\" is damaged."},
        {"outline too complex", {}, {{"skin.bmp", scattered}},
         "The skin s.tsz cannot be used: its outline is too complex."},
        {"folded outline too complex", {}, {{"skin2.bmp", scattered}},
         "The skin s.tsz cannot be used: its outline is too complex."},
    };
    for (const auto& c : cases) {
        SkinFixture f;
        f.omit = c.omit;
        f.replace = c.replace;
        ASSERT_TRUE(f.Write(home.File("s.tsz")));
        // The message carries the bare file name, not the path it was loaded from.
        EXPECT_EQ(ErrorOf([&] { SkinPackage::Load(home.File("s.tsz"), home.File("w")); }), c.message) << c.what;
        // A failed load must not leave its working folder behind either.
        EXPECT_FALSE(QFileInfo::exists(home.File("w"))) << c.what;
    }
    home.Write("junk.tsz", "not a zip");
    // Without a readable archive there is no member to name, so the message speaks of the package
    // and not of the skin.
    EXPECT_EQ(ErrorOf([&] { SkinPackage::Load(home.File("junk.tsz"), home.File("w")); }),
              "The package junk.tsz cannot be opened.");
}

TEST(WindowOutline, TheRectangleLimitIsExact) {
    const QImage board = WithKeyTransparent(Checkerboard(4, 4), SkinFixture::kKey);  // 8 white pixels, none touching
    // The second argument is the largest rectangle count allowed: 8 rectangles pass a limit of 8.
    EXPECT_EQ(ComputeOutline(board, 8)->rectCount(), 8);
    // Past the limit there is no value at all, not a shortened region.
    EXPECT_FALSE(ComputeOutline(board, 7).has_value());
    // Equal rows make one band: a tall plain picture is one rectangle.
    EXPECT_EQ(ComputeOutline(WithKeyTransparent(Solid(3, 5000), SkinFixture::kKey), 1), QRegion(0, 0, 3, 5000));
}

TEST(ZipPackage, HostileNamesNeverLeaveTheFolder) {
    TempHome home;
    // Only the part after the last slash or backslash is kept, so "dir\..\win.txt" becomes
    // "win.txt". Names whose last part is "..", "." or empty are dropped, and of two names that
    // differ only in case the first one stays.
    ASSERT_TRUE(WriteZip(home.File("h.zip"), {{"../escape.txt", "a"},
                                              {"/abs/rooted.txt", "b"},
                                              {"dir\\..\\win.txt", "c"},
                                              {"sub/..", "d"},
                                              {"sub/.", "e"},
                                              {"folder/", ""},
                                              {"ok.txt", "f"},
                                              {"OK.TXT", "second of the same name"}}));
    const auto members = ReadZipMembers(home.File("h.zip"));
    QStringList names;
    for (const auto& m : members) names << m.name;
    EXPECT_EQ(names, (QStringList{"escape.txt", "rooted.txt", "win.txt", "ok.txt"}));
    // Members turned down are not unpacked.
    names.clear();
    // The filter answers true for members that are wanted. It ignores case, so it turns down
    // OK.TXT as well; otherwise that second entry could take the place of the first.
    const auto notOk = [](const QString& n) { return n.compare("ok.txt", Qt::CaseInsensitive) != 0; };
    for (const auto& m : ReadZipMembers(home.File("h.zip"), {}, notOk))
        names << m.name + "=" + m.data;
    EXPECT_EQ(names, (QStringList{"escape.txt=a", "rooted.txt=b", "win.txt=c"}));
}

TEST(ZipPackage, LimitsAndSizeLies) {
    TempHome home;
    QList<QPair<QString, QByteArray>> many;
    // One member more than the default limit of 64.
    for (int i = 0; i < 65; ++i) many.append({QString("m%1").arg(i), "x"});
    ASSERT_TRUE(WriteZip(home.File("many.zip"), many));
    EXPECT_EQ(ErrorOf([&] { ReadZipMembers(home.File("many.zip")); }), "The package many.zip holds more than 64 files.");
    ASSERT_TRUE(WriteZip(home.File("big.zip"), {{"a", QByteArray(600, 'a')}, {"b", QByteArray(600, 'b')}}));
    // Each member of 600 bytes fits within 1000 on its own; only the sum of 1200 goes over, so the
    // limit applies to the whole archive.
    EXPECT_EQ(ErrorOf([&] { ReadZipMembers(home.File("big.zip"), ZipLimits{64, 1000}); }),
              "The package big.zip is too large to unpack.");

    // A member that claims fewer bytes than it holds.
    const QByteArray content(400, 'z');
    ASSERT_TRUE(WriteZip(home.File("lie.zip"), {{"lie.bin", content}}));
    QByteArray zip = home.Read("lie.zip");
    // Overwrites the size field after every occurrence of a record signature. The search goes on 4
    // bytes later, past the signature just handled, which is what ends the loop.
    const auto patch = [&](const char* signature, int sizeOffset) {
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
            const quint32 lied = 10;
            std::memcpy(zip.data() + at + sizeOffset, &lied, 4);
        }
    };
    // Both copies of the size are changed so that they agree with each other. The lie then shows
    // only when the 400 bytes are unpacked against a claim of 10.
    patch("PK\x03\x04", 22);  // local header: uncompressed size
    patch("PK\x01\x02", 24);  // central directory: uncompressed size
    home.Write("lie.zip", zip);
    EXPECT_EQ(ErrorOf([&] { ReadZipMembers(home.File("lie.zip")); }), "\"lie.bin\" in the package lie.zip is damaged.");
}

TEST(SkinColor, IsBlueGreenRedFromTheTop) {
    IniDocument doc("[main]\na=0x004B9AD4\nb=4954836\nc=#4B9AD4\n");
    // The lowest byte is red: 0x4B9AD4 splits into D4 = 212 red, 9A = 154 green and 4B = 75 blue.
    // The decimal entry b is the same number.
    EXPECT_EQ(SkinColor(doc.ReadInteger("main", "a", 0)), QColor(212, 154, 75));
    EXPECT_EQ(SkinColor(doc.ReadInteger("main", "b", 0)), QColor(212, 154, 75));
    // A value starting with "#" is not read as a number, so ReadInteger returns the default 0,
    // which is black.
    EXPECT_EQ(SkinColor(doc.ReadInteger("main", "c", 0)), QColor(0, 0, 0));
}

TEST(WindowOutline, KeyedPixelsWithinFourPerChannelFallOutside) {
    QImage image(10, 4, QImage::Format_RGB32);
    // The grey is 50 or more away from the key on each channel, so only the pixels set below can
    // match it.
    image.fill(qRgb(200, 200, 200));
    const QRgb key = qRgb(100, 50, 150);
    image.setPixel(0, 0, key);
    image.setPixel(1, 0, qRgb(104, 46, 154));  // within 4 on every channel
    image.setPixel(2, 0, qRgb(105, 50, 150));  // 5 off in red: part of the window
    // Blue is exactly 4 below the key, which still counts as a match; placed in the last corner,
    // it also tests the end of the last row.
    image.setPixel(9, 3, qRgb(100, 50, 146));
    const QImage keyed = WithKeyTransparent(image, key);
    const QRegion outline = ComputeOutline(keyed).value();
    EXPECT_FALSE(outline.contains(QPoint(0, 0)));
    EXPECT_FALSE(outline.contains(QPoint(1, 0)));
    EXPECT_TRUE(outline.contains(QPoint(2, 0)));
    EXPECT_FALSE(outline.contains(QPoint(9, 3)));
    EXPECT_TRUE(outline.contains(QPoint(8, 3)));
    int inside = 0;
    // The rectangles of a QRegion do not overlap, so their areas add up to the number of pixels
    // inside: 40 less the three keyed ones.
    for (const QRect& r : outline) inside += r.width() * r.height();
    EXPECT_EQ(inside, 40 - 3);
    // A keyed pixel becomes 0 in full, colour included, as a premultiplied format requires for
    // alpha 0. Other pixels keep their colour and are opaque.
    EXPECT_EQ(keyed.pixel(1, 0), 0u);
    EXPECT_EQ(keyed.pixel(2, 0), qRgb(105, 50, 150));

    // A key that occurs nowhere: the whole rectangle.
    EXPECT_EQ(ComputeOutline(WithKeyTransparent(image, qRgb(0, 255, 0))), QRegion(0, 0, 10, 4));
    // A picture with an alpha channel is keyed by its colours alone.
    QImage translucent = image.convertToFormat(QImage::Format_ARGB32);
    // This pixel starts out fully transparent, but its grey is not the key, so keying must make it
    // opaque.
    translucent.setPixel(5, 1, qRgba(200, 200, 200, 0));
    EXPECT_EQ(qAlpha(WithKeyTransparent(translucent, key).pixel(5, 1)), 255);
}

// DecodeKeyed does in one pass what DecodeBmp followed by WithKeyTransparent does in two. The
// slower pair serves as the reference, so a change to the matching rule has to reach both paths.
TEST(WindowOutline, DecodingKeyedIsDecodingThenKeying) {
    // Keys at the ends of the channels' range and between; pixels up to 6 off
    // on each channel, at every place of a row (four are keyed at once).
    for (const QRgb key : {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(2, 253, 128), SkinFixture::kKey}) {
        // The widths cover rows shorter than a group of four, exact multiples (4 and 8) and rows
        // with pixels left over (5, 9 and 61).
        for (const int width : {1, 3, 4, 5, 8, 9, 61}) {
            QImage picture(width, 13, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < width; ++x) {
                    // Shifts a channel by -6 to 6 and keeps it within 0 to 255. A by of 0 gives -6
                    // and one of 12 gives 6. The different factors for x and y make the three
                    // channels vary out of step, so pixels occur where only some channels are near
                    // the key.
                    const auto off = [&](int channel, int by) { return std::clamp(channel + (by % 13) - 6, 0, 255); };
                    picture.setPixel(x, y, qRgb(off(qRed(key), x + y), off(qGreen(key), 3 * x + 5 * y + 1),
                                                off(qBlue(key), 7 * x + 2 * y + 4)));
                }
            const QByteArray bmp = SkinFixture::Bmp(picture);
            QImage plain;
            ASSERT_TRUE(DecodeBmp(bmp, &plain));
            const QImage expected = WithKeyTransparent(plain, key);
            QImage keyed;
            ASSERT_TRUE(DecodeKeyed(bmp, key, &keyed));
            EXPECT_EQ(keyed.format(), QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(keyed, expected) << width;
            int see = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < width; ++x) {
                    // Comparing with 0 is enough: a pixel that is not keyed has alpha 255, so it
                    // cannot be 0 even when its colour is black.
                    EXPECT_EQ(keyed.pixel(x, y) == 0, MatchesKey(plain.pixel(x, y), key)) << x << "," << y;
                    see += keyed.pixel(x, y) == 0;
                }
            // Guards against an empty test: at least one pixel must really have been keyed.
            EXPECT_GT(see, 0);
            // A form the general reader reads is keyed the same way.
            QImage general;
            // Converting to a palette may change the colours, so only success and the resulting
            // format are checked here.
            ASSERT_TRUE(DecodeKeyed(SkinFixture::Bmp(picture.convertToFormat(QImage::Format_Indexed8)), key, &general));
            EXPECT_EQ(general.format(), QImage::Format_ARGB32_Premultiplied);
        }
    }
}

TEST(ZipPackage, ReadsWhatZipToolsWrite) {
    // Written by Info-ZIP with zip64 records forced and a symbolic link kept
    // as a link: the link is left out, the files read.
    QStringList read;
    for (const ZipMember& m : ReadZipMembers(ZIP_TOOL_PACKAGE)) read << m.name + "=" + m.data;
    // The picture holds just the two bytes "BM": reading an archive does not judge what its
    // members contain.
    EXPECT_EQ(read, (QStringList{"note.txt=hello from info-zip\n", "pic.bmp=BM"}));
}

// libzip acts as an independent reader here, so an error shared by this program's writer and
// reader would still be noticed. The program's own reader then goes over the same bytes.
TEST(ZipPackage, WhatItWritesOtherReadersRead) {
    const std::vector<ZipMember> members = {
        {"skin.ini", "[main]\nkey=1\n"}, {"Ünïcödé.bmp", QByteArray(5000, 'u')}, {"empty.txt", ""}};
    for (const bool compress : {true, false}) {
        const QByteArray zip = WriteZipArchive(members, compress);
        EXPECT_EQ(zip, WriteZipArchive(members, compress));  // the same members, the same bytes
        zip_error_t error;
        zip_error_init(&error);
        // The 0 leaves the buffer with the QByteArray, which therefore has to live until the
        // archive is discarded.
        zip_source_t* source = zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
        // ZIP_CHECKCONS adds stricter checks that the archive's records agree with each other.
        // Once opened, the archive owns the source, so the source is not freed separately.
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        zip_error_fini(&error);
        ASSERT_NE(archive, nullptr) << compress;
        ASSERT_EQ(zip_get_num_entries(archive, 0), 3);
        for (zip_uint64_t i = 0; i < 3; ++i) {
            // The strict flag takes the name's encoding from what the archive declares instead of
            // guessing, so the non-ASCII name passes only if it is marked as UTF-8.
            EXPECT_EQ(QString::fromUtf8(zip_get_name(archive, i, ZIP_FL_ENC_STRICT)), members[i].name);
            // One byte of room more than expected: a member that is too long would then return a
            // larger count instead of being cut to the right size unnoticed.
            QByteArray data(members[i].data.size() + 1, '\0');
            zip_file_t* file = zip_fopen_index(archive, i, 0);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(zip_fread(file, data.data(), zip_uint64_t(data.size())), members[i].data.size());
            zip_fclose(file);
            EXPECT_EQ(data.chopped(1), members[i].data);
        }
        // Closes the archive without writing anything back.
        zip_discard(archive);
        QStringList read;
        for (const ZipMember& m : ReadZipMembers(zip, "w.zip")) read << m.name + "=" + QString::number(m.data.size());
        EXPECT_EQ(read, (QStringList{"skin.ini=13", "Ünïcödé.bmp=5000", "empty.txt=0"}));
    }
}

TEST(ZipPackage, DamagedArchivesAndMembersAreNamed) {
    const QByteArray sound = WriteZipArchive({{"a.bmp", QByteArray(3000, 'a')}, {"b.bmp", "bee"}});
    // The first directory entry belongs to a.bmp, the first member written, which is why the
    // member errors below name it.
    const qsizetype central = sound.indexOf("PK\x01\x02");
    const qsizetype end = sound.indexOf("PK\x05\x06");
    // The archive is taken by value, so each case patches its own copy and sound stays whole for
    // the next one.
    const auto put32 = [](QByteArray zip, qsizetype at, quint32 value) {
        std::memcpy(zip.data() + at, &value, 4);
        return zip;
    };
    const auto put16 = [](QByteArray zip, qsizetype at, quint16 value) {
        std::memcpy(zip.data() + at, &value, 2);
        return zip;
    };
    QByteArray flipped = sound;
    flipped[40] = char(flipped[40] ^ 0x5A);  // inside a.bmp's deflated bytes
    // Damage to the directory itself means that no member can be relied on, so the whole package
    // is refused. Damage to one entry's data, position or packing is reported with the member's
    // name. For the misplaced header, only 4 bytes are left at the given position, too few for a
    // header.
    const struct {
        const char* what;
        QByteArray zip;
        QString error;
    } cases[] = {
        {"cut short", sound.left(sound.size() / 2), "The package d.zip cannot be opened."},
        {"directory past the end", put32(sound, end + 16, quint32(sound.size())), "The package d.zip cannot be opened."},
        {"directory entry cut", put16(sound, central + 28, 0xFFFF), "The package d.zip cannot be opened."},
        {"member header past the end", put32(sound, central + 42, quint32(sound.size() - 4)),
         "\"a.bmp\" in the package d.zip is damaged."},
        {"deflated bytes changed", flipped, "\"a.bmp\" in the package d.zip is damaged."},
        {"packed with bzip2", put16(sound, central + 10, 12),
         "\"a.bmp\" in the package d.zip is packed in a way this player does not read."},
        {"encrypted", put16(sound, central + 8, 1),
         "\"a.bmp\" in the package d.zip is packed in a way this player does not read."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { ReadZipMembers(c.zip, "d.zip"); }), c.error) << c.what;
}

TEST(ZipReader, MembersUnpackedAsTheyAreDecoded) {
    TempHome home;
    QImage picture(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 7, y * 11, (x + y) % 3 * 100));
    const QByteArray bmp = SkinFixture::Bmp(picture);
    // "a/Pic.bmp" and "pic.BMP" come down to the same name once folder and case are ignored; the
    // first is the one that must be found.
    ASSERT_TRUE(WriteZip(home.File("p.zip"), {{"a/Pic.bmp", bmp}, {"pic.BMP", "second of the same name"},
                                              {"big.bmp", SkinFixture::Bmp(picture.scaled(900, 300))}}));
    ZipReader reader(home.Read("p.zip"), "p.zip");
    EXPECT_EQ(reader.Read("PIC.bmp"), bmp);
    // Asking for a name that is not there gives a null stream and no error.
    EXPECT_EQ(reader.Open("none.bmp"), nullptr);
    for (const char* name : {"pic.bmp", "big.bmp"}) {
        const std::unique_ptr<ByteStream> stream = reader.Open(name);
        ASSERT_NE(stream, nullptr);
        QImage streamed, whole;
        // Decoding from the stream while the member unpacks must give the same picture as decoding
        // the fully read bytes.
        ASSERT_TRUE(DecodeBmp(*stream, &streamed)) << name;
        ASSERT_TRUE(DecodeBmp(*reader.Read(name), &whole));
        EXPECT_EQ(streamed, whole) << name;
    }

    // A member whose bytes were changed in the archive fails its checksum at
    // its end: the picture read from it is refused, whole or streamed.
    const QByteArray stored = home.Read("p.zip");
    // Written without compression so that the picture's bytes can be found in the archive and
    // changed there. The result still has the form of a valid bitmap, and only the checksum can
    // tell.
    QByteArray zip = WriteZipArchive({{"pic.bmp", bmp}}, false);
    const qsizetype pixels = zip.indexOf(bmp.mid(200, 16));
    // Stops the test if the bytes were not found, since the index would then be -1.
    ASSERT_GT(pixels, 0);
    zip[pixels] = char(zip[pixels] ^ 0x55);
    ZipReader damaged(zip, "stored.zip");
    const std::unique_ptr<ByteStream> stream = damaged.Open("pic.bmp");
    // Opening succeeds, because the checksum can only be compared after the last byte has been
    // read.
    ASSERT_NE(stream, nullptr);
    QImage image;
    EXPECT_FALSE(DecodeBmp(*stream, &image));
    // A failed decode must not hand out the part of the picture read so far.
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(ErrorOf([&] { damaged.Read("pic.bmp"); }), "\"pic.bmp\" in the package stored.zip is damaged.");

    // The limits count what all reads unpacked.
    ZipReader limited(stored, "p.zip", ZipLimits{64, bmp.size() + 10});
    EXPECT_NE(limited.Open("pic.bmp"), nullptr);
    EXPECT_EQ(ErrorOf([&] { limited.Open("big.bmp"); }), "The package p.zip is too large to unpack.");
}

}  // namespace
