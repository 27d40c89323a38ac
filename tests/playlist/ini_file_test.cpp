/*
 * Pins down the INI dialect and the way files in it are rewritten. The reading tests hand bytes
 * straight to IniDocument and ask for values by section and key; the writing tests let IniFile
 * work on a real file in a temporary home and mostly judge it by the exact bytes left on disk.
 * Comparing whole files matters, since a value can read back right while its quotes, its line
 * ending or a neighbouring line has changed. The last tests cover writes that fail and how a file
 * is replaced.
 */
#include "platform/app_error.h"
#include "playlist/ini_file.h"
#include "support/file_size_limit.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The text goes behind "left=" as it stands, so its blanks and quotes are part of what gets
// parsed. GoogleTest finds PrintTo by argument-dependent lookup and names a failing case by its
// text instead of dumping bytes.
struct IntegerCase {
    const char* text;
    int32_t expected;  // 77 is the default passed in
    friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class IniIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

// No valid case has the value 77, so getting 77 back can only mean that the text was refused.
TEST_P(IniIntegerTest, ReadsIntegersOrGivesTheDefault) {
    const IntegerCase c = GetParam();
    IniDocument doc(QByteArray("[main]\nleft=") + c.text + "\n");
    EXPECT_EQ(doc.ReadInteger("main", "left", 77), c.expected) << c.text;
}

// Hexadecimal may be written 0x10, 0X1f or $10, but a sign goes with decimal only, so "-0x10" is
// refused. The whole text has to be a number: "12px" does not give 12. One past the 32-bit range
// gives the default instead of wrapping, and 0x80000000 is not taken as a negative bit pattern.
INSTANTIATE_TEST_SUITE_P(Dialect, IniIntegerTest,
                         ::testing::Values(IntegerCase{"16", 16}, IntegerCase{"0x10", 16}, IntegerCase{"0X1f", 31},
                                           IntegerCase{"$10", 16}, IntegerCase{"-5", -5}, IntegerCase{"+7", 7},
                                           IntegerCase{"  12  ", 12}, IntegerCase{"\"12\"", 12},
                                           IntegerCase{"12px", 77}, IntegerCase{"yes", 77}, IntegerCase{"", 77},
                                           IntegerCase{"0x", 77}, IntegerCase{"-0x10", 77}, IntegerCase{"1 2", 77},
                                           IntegerCase{"2147483647", 2147483647},
                                           IntegerCase{"-2147483648", INT32_MIN},
                                           IntegerCase{"2147483648", 77}, IntegerCase{"0x80000000", 77},
                                           IntegerCase{"99999999999999999999", 77}));

TEST(IniDocument, BooleansAreIntegers) {
    IniDocument doc("[main]\na=0\nb=2\nc=yes\nd=1\n");
    EXPECT_FALSE(doc.ReadBool("main", "a", true));
    EXPECT_TRUE(doc.ReadBool("main", "b", false));
    EXPECT_TRUE(doc.ReadBool("main", "c", true));   // not a number: the default
    // Asked again with the other default: the answer follows it, so "yes" itself carries no
    // meaning.
    EXPECT_FALSE(doc.ReadBool("main", "c", false));
    EXPECT_TRUE(doc.ReadBool("main", "d", false));
    EXPECT_FALSE(doc.ReadBool("main", "missing", false));
}

TEST(IniDocument, TextValues) {
    const QByteArray long3000(3000, 'x');
    // The key "stray" stands before the first header and so belongs to no section; asking for it
    // under "main" must give the default. Some lines end in CRLF and others in LF, so both have to
    // work within one document.
    IniDocument doc("; a comment\nstray=before any section\r\n[Main]\r\n  Name0 =  Music  \r\n"
                    "eq=a=b=c\ncomma=one, two\nquoted=\"  padded  \"\nsingle='x'\nhalf=\"x\n"
                    "long=" + long3000 + "\nempty=\n[other]\nname0=Other\n");
    const struct {
        const char* section;
        const char* key;
        QString expected;
    } cases[] = {
        {"main", "name0", "Music"},        // names without regard to case, blanks trimmed, CRLF
        {"MAIN", "NAME0", "Music"},
        {"main", "eq", "a=b=c"},           // everything after the first '='
        {"main", "comma", "one, two"},     // a comma is text
        {"main", "quoted", "  padded  "},  // one pair of quotes comes off
        {"main", "single", "x"},
        {"main", "half", "\"x"},
        {"main", "empty", ""},
        {"other", "name0", "Other"},
        {"main", "stray", "default"},
        {"nosuch", "name0", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc.ReadString(c.section, c.key, "default"), c.expected) << c.section << "/" << c.key;
    // Values are cut to 2047 characters on reading: of the 3000 written here, the last 953 are
    // lost.
    EXPECT_EQ(doc.ReadString("main", "long", {}), QString(2047, 'x'));
}

TEST(IniDocument, FirstSectionOfANameWinsAndBigSectionsAreIndexed) {
    // "[A]" repeats "[a]" because names ignore case, and its k neither replaces nor joins the
    // first one. In the big section key i holds i * 2, so key499 gives 998, while key500 was never
    // written and gives the default.
    QByteArray text = "[a]\nk=first\n[A]\nk=second\n[big]\n";
    for (int i = 0; i < 500; ++i) text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i * 2) + "\n";
    IniDocument doc(text);
    EXPECT_EQ(doc.ReadString("a", "k", {}), "first");
    EXPECT_EQ(doc.ReadInteger("big", "key499", -1), 998);
    EXPECT_EQ(doc.ReadInteger("BIG", "KEY0", -1), 0);
    EXPECT_EQ(doc.ReadInteger("big", "key500", -1), -1);
}

TEST(IniDocument, BinaryInputDoesNotCrash) {
    QByteArray junk;
    // 7919 is odd, so every run of 256 steps passes through all 256 byte values once, sixteen runs
    // in all. NUL, line breaks and brackets thus turn up in an order that is the same on each run.
    for (int i = 0; i < 4096; ++i) junk.append(char((i * 7919) % 256));
    junk += "\n[[]\n=\n[\n]=x\n";
    IniDocument doc(junk);
    EXPECT_EQ(doc.ReadString("main", "name0", "none"), "none");
}

TEST(IniDocument, ASectionHeaderIsAWholeLineInBrackets) {
    // Each key follows one doubtful line, so the section it is found in tells how that line was
    // read. Blanks around and inside the brackets of "[ spaced ]" are dropped.
    IniDocument doc("[main]\na=1\n[junk\nb=2\n  [ spaced ]  \nc=3\nx]\nd=4\n[tail] rest\ne=5\n[]\nf=6\n");
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"main", "a", "1"},   {"main", "b", "2"},      // "[junk" is an ordinary line
        {"spaced", "c", "3"}, {"spaced", "d", "4"},    // so is "x]"
        {"spaced", "e", "5"},                          // and "[tail] rest"
        {"junk", "b", "none"}, {"tail", "e", "none"},
        {"", "f", "6"},                                // "[]" names the empty section
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc.ReadString(c.section, c.key, "none"), c.expected) << c.section << "/" << c.key;
}

TEST(IniFile, ValuesReadBackAsWritten) {
    TempHome home;
    IniFile ini(home.File("a.ini"));
    // Most of these would change if written bare, because reading trims blanks and takes off one
    // pair of quotes: "Live" typed with its quotes would come back without them.
    const QString values[] = {"\"Live\"", "'x'", "  padded ", "\t", " ", "\"", "'a\"", "\"\"", "plain",
                              "a \"quoted\" word", "ends with a line break\n"};
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        // A line break is the one thing that does not survive. It becomes a blank, and at the end
        // of a value that blank then needs quotes to last.
        const QString expected = QString(value).replace('\n', ' ');
        ini.WriteString("s", "k", value);
        EXPECT_EQ(ini.ReadString("s", "k", {}), expected);
        // The same through a whole-file writer, and again after a rewrite.
        IniWriter writer;
        writer.Section("s");
        writer.Value("k", value);
        ini.WriteAll(writer.Take());
        EXPECT_EQ(ini.ReadString("s", "k", {}), expected);
        // Writing back what was just read must give the same bytes; otherwise quotes would pile up
        // or vanish with each rewrite.
        const QByteArray once = home.Read("a.ini");
        ini.WriteString("s", "k", ini.ReadString("s", "k", {}));
        EXPECT_EQ(home.Read("a.ini"), once);
    }
    // Only values that reading would change get quotes.
    ini.WriteString("s", "k", "plain");
    EXPECT_EQ(home.Read("a.ini"), "[s]\nk=plain\n");
}

TEST(IniFile, AppendingAfterABareCarriageReturnEndsThatLine) {
    TempHome home;
    // The carriage return alone does not end the line, so a line feed is added before anything
    // new. Without it the new key, or the new header in the second half, would run on from k=1.
    home.Write("a.ini", "[s]\nk=1\r");
    IniFile ini(home.File("a.ini"));
    ini.WriteString("s", "n", "2");
    EXPECT_EQ(home.Read("a.ini"), "[s]\nk=1\r\nn=2\n");
    EXPECT_EQ(ini.ReadString("s", "k", {}), "1");
    home.Write("a.ini", "[s]\nk=1\r");
    ini.WriteString("t", "n", "2");
    EXPECT_EQ(home.Read("a.ini"), "[s]\nk=1\r\n[t]\nn=2\n");
}

TEST(IniFile, WritesKeepOtherLinesAndOrder) {
    TempHome home;
    home.Write("a.ini", "; keep me\n[one]\nx=1\n; inside\ny=2\n\n[two]\nz=3");
    IniFile ini(home.File("a.ini"));
    ini.WriteString("ONE", "X", "10");   // replaced in place
    ini.WriteString("one", "w", "new");  // added after the section's last key
    ini.WriteString("two", "q", "4");    // after a last line without a line break
    ini.WriteString("three", "k", "v");  // a new section at the end
    EXPECT_EQ(home.Read("a.ini"), "; keep me\n[one]\nx=10\n; inside\ny=2\nw=new\n\n[two]\nz=3\nq=4\n[three]\nk=v\n");
    // Erasing takes the header, the comment inside the section and the blank line before the next
    // header. "; keep me" stands above the first header and stays.
    ini.EraseSection("one");
    ini.DeleteKey("two", "z");
    EXPECT_EQ(home.Read("a.ini"), "; keep me\n[two]\nq=4\n[three]\nk=v\n");
}

TEST(IniFile, KeepsCrLfLineEndings) {
    TempHome home;
    home.Write("a.ini", "[s]\r\na=1\r\n");
    IniFile ini(home.File("a.ini"));
    ini.WriteString("s", "a", "2");
    ini.WriteString("s", "b", "3");
    EXPECT_EQ(home.Read("a.ini"), "[s]\r\na=2\r\nb=3\r\n");
}

TEST(IniFile, WrittenTextNeverCarriesALineBreak) {
    TempHome home;
    IniFile ini(home.File("a.ini"));
    // CR and LF turn into one blank each, hence two blanks after "evil". Left in, they would have
    // opened a real [main] section.
    ini.WriteString("s", "name", "evil\r\n[main]\nname0=forged");
    EXPECT_EQ(ini.ReadString("s", "name", {}), "evil  [main] name0=forged");
    EXPECT_FALSE(ini.Document()->HasSection("main"));
}

TEST(IniFile, ReadsSeeChangesMadeBehindItsBack) {
    TempHome home;
    IniFile ini(home.File("a.ini"));
    // The file does not exist yet, which reads as the default and raises nothing.
    EXPECT_EQ(ini.ReadString("s", "k", "missing"), "missing");
    const auto before = ini.Document();
    EXPECT_EQ(ini.Document(), before);  // unchanged file: the parsed state is kept
    home.Write("a.ini", "[s]\nk=outside\n");
    EXPECT_EQ(ini.ReadString("s", "k", {}), "outside");
    // Same size, rewritten by another writer: a new inode.
    QFile::remove(home.File("a.ini"));
    home.Write("a.ini", "[s]\nk=OUTSIDE\n");
    EXPECT_EQ(ini.ReadString("s", "k", {}), "OUTSIDE");
}

TEST(IniFile, AWriteThatCannotHappenRaisesTheWriteError) {
    TempHome home;
    QDir().mkpath(home.File("folder.ini"));
    // Two ways to fail: a parent folder that is missing, and a folder standing at the very path to
    // be written.
    for (const QString& path : {home.File("no/such/folder/a.ini"), home.File("folder.ini")}) {
        IniFile ini(path);
        try {
            ini.WriteString("s", "k", "v");
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.Message(), "Unable to write to " + path);
        }
    }
}

TEST(IniFile, AWriteCutShortLeavesTheOldFileWhole) {
    TempHome home;
    const QByteArray old = "[s]\nk=old\n";
    home.Write("a.ini", old);
    IniFile ini(home.File("a.ini"));
    {
        // 200 characters cannot fit in 64 bytes, so the write breaks off partway. The inner block
        // lifts the limit before the checks below.
        FileSizeLimit limit(64);
        EXPECT_THROW(ini.WriteString("s", "k", QString(200, 'n')), AppError);
    }
    EXPECT_EQ(home.Read("a.ini"), old);
    EXPECT_EQ(ini.ReadString("s", "k", {}), "old");
    EXPECT_EQ(QDir(home.Dir()).entryList(QDir::Files), QStringList{"a.ini"});
}

TEST(IniFile, AWriteReplacesTheFileWholeAndLeavesNothingBehind) {
    TempHome home;
    home.Write("a.ini", "[s]\nk=old\n");
    struct stat before {}, after {};
    ::stat(QFile::encodeName(home.File("a.ini")).constData(), &before);
    IniFile ini(home.File("a.ini"));
    ini.WriteString("s", "k", "new");
    ::stat(QFile::encodeName(home.File("a.ini")).constData(), &after);
    // A new file renamed over the old: a reader never sees half of it.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(QDir(home.Dir()).entryList(QDir::Files), QStringList{"a.ini"});
}

}  // namespace
