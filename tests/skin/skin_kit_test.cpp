// The skin maker's kit: the check of packages and folders, packing, and an
// applied folder that follows its edits.
#include "app/main_window.h"
#include "skin/skin_kit.h"
#include "skin/skin_package.h"
#include "support/skin_fixture.h"
#include "support/temp_home.h"
#include "support/window_parts.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// RGB32 has no alpha, so a filled picture equals a decoded one only when that is in RGB32 as well.
QImage Filled(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray Bmp(QSize size, QRgb colour) { return SkinFixture::Bmp(Filled(size, colour)); }

// Key and white pixels in turn: one rectangle per white pixel.
QByteArray ScatteredWindow() {
    // No two white pixels share a side, so none can be merged into a larger rectangle: 520 × 260 /
    // 2 gives 67600 of them.
    QImage image(520, 260, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? SkinFixture::kKey : qRgb(255, 255, 255));
    return SkinFixture::Bmp(image);
}

// The text to replace must match the default skin.ini to the letter, or the default comes back
// unchanged. Most callers include the section line, as in "[exit]\nleft=50", to keep the change to
// one part.
QByteArray Ini(const char* from, const char* to) { return SkinFixture::DefaultIni().replace(from, to); }

SkinFixture Without(const QStringList& members) {
    SkinFixture f;
    f.omit = members;
    return f;
}

// A picture of another size may need a window to match, so the ini can be changed along with it,
// as the case of the complex outline does.
SkinFixture Replacing(const QString& member, const QByteArray& bytes, const QByteArray& ini = SkinFixture::DefaultIni()) {
    SkinFixture f;
    f.replace = {{member, bytes}};
    f.ini = ini;
    return f;
}

// For members a skin can do without, such as the @2x twins; the standard ones stay as they are.
SkinFixture Adding(const QString& member, const QByteArray& bytes) {
    SkinFixture f;
    f.add = {{member, bytes}};
    return f;
}

SkinFixture WithIni(const QByteArray& ini) {
    SkinFixture f;
    f.ini = ini;
    return f;
}

// Each fixture is the working default skin with one thing changed, so the expected problem can be
// put down to that change. A problem about a part opens with the line, section and key that asked
// for it, and one about the whole package opens with the file's name.
TEST(CheckSkin, NamesEachFaultWithItsLine) {
    TempHome home;
    const struct {
        const char* what;
        SkinFixture fixture;
        // The key colour of a skin is written with blue first, so $123456 is told as #563412: 12
        // is the blue byte and 56 the red one. The section and key in brackets are quoted as
        // skin.ini spells them.
        const char* problem;
    } cases[] = {
        {"a button without its over picture", Without({"play2.bmp"}),
         "skin.ini:29 ([play] width=8): play2.bmp is missing: the button play needs its normal, pointer-over and "
         "pressed pictures (play1.bmp, play2.bmp, play3.bmp)."},
        {"a missing picture", Without({"scrubber.bmp"}), "skin.ini:21 ([list] scrollbarwidth=3): scrubber.bmp is missing."},
        {"an unreadable picture", Replacing("dirup.bmp", "hello"),
         "skin.ini:17 ([list] dirupwidth=6): dirup.bmp cannot be read as a BMP picture."},
        {"a window picture of the wrong size", Replacing("skin.bmp", Bmp({50, 40}, SkinFixture::kKey)),
         "skin.ini:2 ([main] width=60): skin.bmp is 50×40 pixels; the part needs 60×40."},
        {"a button picture too small", Replacing("stop3.bmp", Bmp({4, 6}, 0xff102030)),
         "skin.ini:34 ([stop] width=8): stop3.bmp is 4×6 pixels; the part needs at least 8×6."},
        {"a part outside the window", WithIni(Ini("[exit]\nleft=50", "[exit]\nleft=55")),
         "skin.ini:48 ([exit] left=55): the close button (55,0 8×4) lies outside the 60×40 window."},
        {"a key colour the window picture lacks", WithIni(Ini("transparantcolor=0x005E0079", "transparantcolor=$123456")),
         "skin.ini:4 ([main] transparantcolor=$123456): the key colour #563412 appears nowhere in skin.bmp, so the "
         "window has no outline."},
        {"an outline too complex", Replacing("skin.bmp", ScatteredWindow(), Ini("width=60\nheight=40", "width=520\nheight=260")),
         "skin.ini:4 ([main] transparantcolor=0x005E0079): the outline the key cuts out of skin.bmp is too complex "
         "for the window system."},
        {"an @2x picture not twice its plain one", Adding("play1@2x.bmp", Bmp({10, 10}, 0xff102030)),
         "skin.ini:29 ([play] width=8): play1@2x.bmp is 10×10 pixels, not twice play1.bmp (16×12)."},
        {"a key not set", WithIni(Ini("[menu]\nleft=42\ntop=0\n", "[menu]\nleft=42\n")),
         "skin.ini:52 ([menu] without top=): top is not set."},
        {"a key that is no number", WithIni(Ini("[time]\nleft=20", "[time]\nleft=twenty")),
         "skin.ini:42 ([time] left=twenty): left is not a number."},
        {"no skin.ini", Without({"skin.ini"}),
         "s.tsz: skin.ini is missing: it gives the window's size and where each part lies."},
    };
    for (const auto& c : cases) {
        // All cases write the same file name, so each package replaces the one before, and a
        // failed write has to stop the test before the old package is checked again.
        ASSERT_TRUE(c.fixture.Write(home.File("s.tsz"))) << c.what;
        const SkinCheck check = CheckSkin(home.File("s.tsz"));
        // The whole sentence must be among the problems, but others may stand beside it, as one
        // change can upset more than one part.
        EXPECT_TRUE(check.problems.contains(QString::fromUtf8(c.problem))) << c.what << "\n"
                                                                          << check.problems.join('\n').toStdString();
        // What a skin holds is told only when nothing is wrong with it.
        EXPECT_TRUE(check.contents.isEmpty()) << c.what;
    }
}

TEST(CheckSkin, RefusesTheHostilePackagesOfTheReader) {
    TempHome home;
    QList<QPair<QString, QByteArray>> many;
    // One file more than the 64 a package may hold.
    for (int i = 0; i < 65; ++i) many.append({QString("m%1.bmp").arg(i), "x"});
    ASSERT_TRUE(WriteZip(home.File("many.tsz"), many));
    home.Write("junk.tsz", "not a zip");
    // The complaint expected for this package is about skin.bmp, whose content is "x". To get that
    // far the check must have found both members by their bare names and read the window's size
    // from skin.ini.
    ASSERT_TRUE(WriteZip(home.File("escape.tsz"), {{"../skin.ini", SkinFixture::DefaultIni()}, {"/abs/skin.bmp", "x"}}));
    const struct {
        const char* package;
        const char* problem;
    } cases[] = {
        {"many.tsz", "many.tsz: The package many.tsz holds more than 64 files."},
        {"junk.tsz", "junk.tsz: The package junk.tsz cannot be opened."},
        // Stored paths count for nothing: the members are read by bare name.
        {"escape.tsz", "skin.ini:2 ([main] width=60): skin.bmp cannot be read as a BMP picture."},
        {"gone.tsz", "was not found."},
    };
    for (const auto& c : cases) {
        const SkinCheck check = CheckSkin(home.File(c.package));
        // Exactly one problem may contain the text. For the package that does not exist only the
        // end of the sentence is compared.
        EXPECT_TRUE(check.problems.filter(QString::fromUtf8(c.problem)).size() == 1)
            << c.package << "\n" << check.problems.join('\n').toStdString();
    }
}

// The skins that come with the player must pass the same check that skin makers get, and each of
// their 25 pictures must have its @2x twin.
TEST(CheckSkin, PassesTheBuiltInSkinsAndTellsWhatTheyHold) {
    for (const char* name : {"metal", "default"}) {
        const SkinCheck check = CheckSkin(QStringLiteral(GENERATED_DIR "/skins/%1.tsz").arg(name));
        EXPECT_TRUE(check.problems.isEmpty()) << name << "\n" << check.problems.join('\n').toStdString();
        EXPECT_TRUE(check.contents.join('\n').contains("25 pictures, 25 of them with a sharp @2x twin."))
            << check.contents.join('\n').toStdString();
    }
}

// A folder and a package of the same members must load as the same skin, and a folder that is
// packed must load like the folder it came from.
TEST(SkinFolder, ReadsAndPacksAsThePackageDoes) {
    TempHome home;
    SkinFixture fixture;
    // 16 × 12 is twice the 8 × 6 of play1.bmp, the size a twin must have to be used.
    fixture.add = {{"play1@2x.bmp", Bmp({16, 12}, 0xff405060)}};
    ASSERT_TRUE(fixture.Write(home.File("s.tsz")));
    ASSERT_TRUE(fixture.WriteFolder(home.File("made")));
    // A stray file in the folder must neither disturb loading nor end up in the package; its
    // absence is checked below.
    home.Write("made/notes.txt~", "an editor's backup is no member");
    const SkinPackage packed = SkinPackage::Load(home.File("s.tsz"), QString());
    const SkinPackage folder = SkinPackage::Load(home.File("made"), QString());
    EXPECT_EQ(folder.path, home.File("made"));
    EXPECT_EQ(folder.layout.window, packed.layout.window);
    for (const auto& [name, image] : packed.bitmaps) EXPECT_EQ(folder.Bitmap(qPrintable(name)), image) << name.toStdString();
    // ReadSharpBitmaps may give pictures with alpha, so the twin is brought to RGB32 before it is
    // compared with a plain filled one.
    EXPECT_EQ(ReadSharpBitmaps(folder).at("play1.bmp").convertToFormat(QImage::Format_RGB32), Filled({16, 12}, 0xff405060));
    // The first line names the skin by its file or folder, which differs between the two, so the
    // comparison starts at the second.
    EXPECT_EQ(CheckSkin(home.File("made")).contents.mid(1), CheckSkin(home.File("s.tsz")).contents.mid(1));

    const SkinCheck check = PackSkin(home.File("made"), home.File("out.tsz"));
    EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join('\n').toStdString();
    const SkinPackage repacked = SkinPackage::Load(home.File("out.tsz"), QString());
    EXPECT_EQ(repacked.Bitmap("skin.bmp"), packed.Bitmap("skin.bmp"));
    QStringList names;
    // Read from the zip itself, because loading the package would not show a member that the skin
    // does not use.
    for (const ZipMember& m : ReadZipMembers(home.File("out.tsz"))) names << m.name;
    EXPECT_FALSE(names.contains("notes.txt~"));
    EXPECT_TRUE(names.contains("play1@2x.bmp"));

    // A folder with problems is not packed.
    QFile::remove(home.File("made/play3.bmp"));
    EXPECT_FALSE(PackSkin(home.File("made"), home.File("bad.tsz")).problems.isEmpty());
    // The check comes before the writing, so a refused folder leaves no package, not even an
    // unfinished one.
    EXPECT_FALSE(QFileInfo::exists(home.File("bad.tsz")));
}

// A twin that does not fit is passed over without failing the skin, since the plain picture can
// still be drawn.
TEST(SkinFolder, SharpTwinsThatDoNotFitAreLeftOut) {
    TempHome home;
    SkinFixture fixture;
    QImage cornered = Filled({16, 12}, 0xff112233);
    cornered.setPixel(0, 0, SkinFixture::kKey);
    // Two of the four can be used: stop1 at 16 × 12, and the window picture at 120 × 80, twice 60
    // × 40. The twin of stop2 is one pixel too narrow and that of file is no picture.
    fixture.add = {{"stop1@2x.bmp", SkinFixture::Bmp(cornered)},
                   {"stop2@2x.bmp", Bmp({15, 12}, 0xff112233)},
                   {"skin@2x.bmp", SkinFixture::Bmp(SkinFixture::WindowPicture().scaled(120, 80))},
                   {"file@2x.bmp", "damaged"}};
    ASSERT_TRUE(fixture.Write(home.File("s.tsz")));
    const std::map<QString, QImage> sharp = ReadSharpBitmaps(SkinPackage::Load(home.File("s.tsz"), QString()));
    EXPECT_EQ(sharp.size(), 2u);
    EXPECT_EQ(sharp.at("stop1.bmp").size(), QSize(16, 12));
    // Twins come keyed, as the window picture is: a part cut from the window
    // picture shows no key where the outline passes.
    EXPECT_EQ(qAlpha(sharp.at("skin.bmp").pixel(0, 0)), 0);
    // Twice (30, 20) of the plain window picture, a point inside the outline, which must stay
    // opaque.
    EXPECT_EQ(qAlpha(sharp.at("skin.bmp").pixel(60, 40)), 255);
    EXPECT_EQ(qAlpha(sharp.at("stop1.bmp").pixel(0, 0)), 0);
    // The pixel beside the keyed corner keeps its exact colour: only pixels of the key colour turn
    // transparent.
    EXPECT_EQ(sharp.at("stop1.bmp").pixel(1, 0), 0xff112233);
}

// Through the Skin menu's "Skin folder..." entry, as a skin maker does it.
TEST(SkinFolder, AppliedFolderFollowsItsEditsWithinASecond) {
    TempHome home;
    QDir().mkpath(home.File("skins"));
    // The skin has to be in place before the window is built, so that there is a look to start
    // from.
    ASSERT_TRUE(SkinFixture().Write(home.File("skins/metal.tsz")));
    SkinFixture fixture;
    ASSERT_TRUE(fixture.WriteFolder(home.File("work/myskin")));
    MainWindow form({}, home.Dir());
    SkinLoader& skins = Part<SkinLoader>(form, "skinLoader");

    QAction* entry = nullptr;
    // The menu holds other entries as well, so the wanted one is found by its text; the check
    // after the loop stops the test if the text has changed.
    for (QAction* action : Part<QMenu>(form, "skinMenu").actions())
        if (action->text() == "Skin folder...") entry = action;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    auto& dialog = Part<QFileDialog>(form, "skinFolderDialog");
    EXPECT_TRUE(dialog.isVisible());  // shown, not run: the window goes on meanwhile
    dialog.setDirectory(home.File("work"));
    dialog.selectFile(home.File("work/myskin"));
    // QFileDialog makes accept() protected while QDialog has it public. The call is virtual, so
    // the file dialog's own version still runs.
    static_cast<QDialog&>(dialog).accept();  // the Choose button
    EXPECT_EQ(skins.skinPath, home.File("work/myskin"));

    // A new picture saved over the old one.
    SkinPicture& play = Part<SkinPicture>(form, "play1");
    // The copy keeps the old look after the skin is loaded again; without it there would be
    // nothing to compare the new picture with.
    const QImage before = play.Image();
    QFile picture(home.File("work/myskin/play1.bmp"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(Bmp({8, 6}, 0xff00ff00));
    // Closing writes out what is still buffered, so the whole picture is on disk before the wait
    // begins.
    picture.close();
    // The wait keeps the event loop running, which the notice of the change and the reload need.
    // It ends as soon as the picture differs and fails after a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return play.Image() != before; }, 1000));
    EXPECT_EQ(play.Image().pixel(0, 0), 0xff00ff00);

    // A save that breaks the skin keeps the look, and says why.
    QSignalSpy failed(&skins, &SkinLoader::reloadFailed);
    ASSERT_TRUE(QFile::remove(home.File("work/myskin/stop2.bmp")));
    ASSERT_TRUE(failed.wait(1000));
    EXPECT_EQ(failed.first().first().toString(),
              "The skin myskin cannot be used: \"stop2.bmp\" is missing. The skin stays as it was.");
    // Still the green of the edit before: the skin that failed to load replaced nothing, not even
    // the pictures that were intact.
    EXPECT_EQ(play.Image().pixel(0, 0), 0xff00ff00);
}

// The commands as a terminal user runs them, without a display.
TEST(SkinKitCommands, ExitWithWhatTheCheckFound) {
    TempHome home;
    SkinFixture broken;
    broken.omit = {"menu3.bmp"};
    ASSERT_TRUE(broken.Write(home.File("broken.tsz")));
    ASSERT_TRUE(SkinFixture().WriteFolder(home.File("fine")));
    // The order matters: packing the folder "fine" without naming a target writes fine.tsz beside
    // it, and the next case checks that very file.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"--check-skin", home.File("broken.tsz")}, 1, "menu3.bmp is missing"},
        {{"--check-skin", home.File("fine")}, 0, "fine: a skin of 60×40 pixels"},
        {{"--pack-skin", home.File("fine")}, 0, "Written: "},
        {{"--check-skin", home.File("fine.tsz")}, 0, "fine.tsz: a skin of 60×40 pixels"},
        {{"--check-skin"}, 2, "usage: "},
    };
    for (const auto& c : cases) {
        QProcess program;
        // Results and complaints may go to different streams; merged, one text can be searched for
        // either.
        program.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With these variables gone the child finds no display and does not inherit the platform
        // chosen for the test run, so a command that needed a window would fail here.
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        program.setProcessEnvironment(environment);
        QSignalSpy finished(&program, &QProcess::finished);
        program.start(TVRPLAYER_EXECUTABLE, c.arguments);
        // A program that cannot be started never reports that it finished, so this also stops the
        // test when the executable is missing.
        ASSERT_TRUE(finished.wait(30000)) << c.arguments.join(' ').toStdString();
        const QString said = QString::fromUtf8(program.readAll());
        EXPECT_EQ(program.exitCode(), c.exitCode) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
    }
}

}  // namespace
