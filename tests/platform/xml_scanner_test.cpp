/*
 * Checks how XmlScanner turns a document into start tags and texts, both in its fast mode and
 * against the reference mode. ScanOf drains one scanner and collects its parts, and Parts narrows
 * that to the fast mode's list, which the tables compare with expected lists or with the reference
 * mode's. The tests of cut documents, entity expansion and loading from files drive a scanner
 * themselves, mostly through ForEachText. Failed is asked after the parts have been read to the
 * end, so it speaks for the whole pass.
 */
#include "platform/xml_scanner.h"
#include "support/temp_home.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct Scan {
    QStringList parts;  // "<tag" for start tags and "tag=text" for texts
    bool failed = false;
    // False when the reference reading was asked for, and also when the fast one was asked for but
    // the document was left to QXmlStreamReader.
    bool fast = false;
};

// Makes one full pass and writes each part as a string, so that two passes compare as plain lists:
// "<a>x</a>" gives "<a" and "a=x". Next runs in the loop's condition, so End stops the loop and is
// not collected; whatever is neither End nor a start tag is taken as a text.
Scan ScanOf(const QByteArray& document, XmlScanner::Reading reading) {
    XmlScanner scanner(reading);
    scanner.LoadFromText(document);
    Scan scan;
    for (XmlScanner::Part part; (part = scanner.Next()) != XmlScanner::Part::End;) {
        if (part == XmlScanner::Part::StartTag) scan.parts << "<" + scanner.TagName();
        else scan.parts << scanner.TagName() + "=" + scanner.Text();
    }
    scan.failed = scanner.Failed();
    scan.fast = scanner.ReadsFast();
    return scan;
}

// Drops the failed and fast flags, so a test that compares only these lists does not notice which
// reader ran or whether it failed.
QStringList Parts(const QByteArray& document) { return ScanOf(document, XmlScanner::Reading::Fast).parts; }

TEST(XmlScanner, ReportsStartTagsAndTextsInDocumentOrder) {
    EXPECT_EQ(Parts("<?xml version=\"1.0\"?><r><video id=\"7\"><id>abc</id><title>One</title></video></r>"),
              (QStringList{"<r", "<video", "<id", "id=abc", "<title", "title=One"}));
}

TEST(XmlScanner, TextsAreCleanedAsTheListsReadThem) {
    const struct {
        const char* name;
        QByteArray document;
        QStringList texts;
    } cases[] = {
        {"entities", "<t>Tom &amp; Jerry &lt;3 &#233;t&#xE9; &quot;x&quot; &apos;</t>",
         {"t=Tom & Jerry <3 \u00e9t\u00e9 \"x\" '"}},
        {"title across lines", "<title>\n\t   A long\r\n    title\t\tover   lines  \n</title>", {"title=A long title over lines"}},
        {"blank texts are not reported", "<r><a> \n\t </a><b>x</b></r>", {"b=x"}},
        {"CDATA is ignored", "<a><![CDATA[hidden <b>]]>seen</a>", {"a=seen"}},
        {"comments split texts", "<a>one<!-- no -->two</a>", {"a=one", "a=two"}},
        {"a text after an end tag belongs to the last start tag", "<r><a>x</a>y</r>", {"a=x", "a=y"}},
        {"empty-element tags name nothing", "<r><a>x<b/>y<c att=\"1\" /></a></r>", {"a=x", "a=y"}},
        {"an element written open and closed does name", "<r><a>x<b></b>y</a></r>", {"a=x", "b=y"}},
        {"internal entities expand", "<!DOCTYPE r [<!ENTITY who \"the  world\">]><r>hello &who;</r>", {"r=hello the world"}},
    };
    for (const auto& c : cases) {
        QStringList texts;
        // A start tag's part begins with '<' and a text's with its tag name, so a '<' inside a
        // text, as in "t=Tom & Jerry <3", does not get it filtered out.
        for (const QString& part : Parts(c.document))
            if (!part.startsWith('<')) texts << part;
        EXPECT_EQ(texts, c.texts) << c.name;
    }
}

TEST(XmlScanner, ACutDocumentGivesThePartsBeforeTheCut) {
    XmlScanner scanner;
    scanner.LoadFromText("<r><title>One</title><title>Two</title><title>Thr");
    QStringList texts;
    ForEachText(scanner, [&](const QString& tag, const QString& text) { texts << tag + "=" + text; });
    // Whether the unfinished "Thr" is reported is left open; only the two titles closed before the
    // cut are fixed.
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.mid(0, 2), (QStringList{"title=One", "title=Two"}));
    EXPECT_TRUE(scanner.Failed());
}

// What was read before the fault still counts: in "<b>bad</c>" the text "bad" ends before the
// wrong end tag, so "b=bad" is reported and the "<a>" after it is not. With two roots, the second
// one's start tag is already past the fault.
TEST(XmlScanner, MalformedDocumentsEndAtTheFault) {
    const struct {
        const char* name;
        QByteArray document;
        QStringList parts;
    } cases[] = {
        {"not XML at all", "this is { not xml", {}},
        {"mismatched tags", "<r><a>ok</a><b>bad</c><a>never</a></r>", {"<r", "<a", "a=ok", "<b", "b=bad"}},
        {"two roots", "<a>1</a><b>2</b>", {"<a", "a=1"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        XmlScanner scanner;
        scanner.LoadFromText(c.document);
        EXPECT_EQ(Parts(c.document), c.parts) << c.name;
    }
}

// Reads each document both ways and wants the same parts and the same failure. A document outside
// what the fast reader takes must still give the reference's result, so widening or narrowing the
// fast reader means changing a flag in this table, not an expected list.
TEST(XmlScanner, TheFastReaderReportsWhatQXmlStreamReaderReports) {
    const struct {
        const char* name;
        QByteArray document;
        bool fast;  // taken by the fast reader, or left to QXmlStreamReader
    } cases[] = {
        {"entities inside a text", "<r><t> Tom &amp; Jerry &lt;3 &gt; &quot;x&quot; &apos;s</t></r>", true},
        {"character references", "<r>&#233;t&#xE9; &#x1F3AC; &#60;&#38;&#x3C;</r>", true},
        {"references that make blanks", "<r>&#32;x&#10;y&#9;&#13;&#x20; z&#32;</r>", true},
        {"only blank references", "<r><a>&#32;&#10;</a><b>&#x20;</b>x</r>", true},
        {"CDATA between texts", "<r>one <![CDATA[two]]> three<![CDATA[]]>four<![CDATA[<a>&amp;]]></r>", true},
        {"blank texts", "<r>\n <a> </a>\t<b>x</b>\r\n <c>\r</c></r>\n", true},
        {"texts across lines", "<r>\n\t   A long\r\n    title\t\tover   lines  \n</r>", true},
        {"attributes", "<r a='1' b = \"&amp;&#60;>]]>\" c=\"'\"\n><x y='z' />t<x y=\"\"/></r>", true},
        {"empty elements name nothing", "<r><a>x<b/>y<c></c>z<d/></a><e/></r>", true},
        {"a text after an end tag", "<r><a>x</a>y</r>", true},
        {"an empty root", "<r/>", true},
        {"names", "<R_1.x-y><_a>1</_a></R_1.x-y>", true},
        {"declaration", "<?xml version='1.0' encoding='Utf-8' standalone='no' ?>\n<r>x</r>", true},
        {"UTF-8", "<r t='\xc3\xa9'>Caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xac \xef\xb7\x90</r>", true},
        {"a long text", "<r>" + QByteArray("word  ").repeated(30000) + "</r>", true},
        {"DOCTYPE", "<!DOCTYPE r><r>x</r>", false},
        {"a cut document", "<r><a>One</a><a>Tw", false},
        {"a cut tag", "<r><a>One</a></r", false},
        {"a bad end tag", "<r><a>x</b></r>", false},
        {"a non-UTF-8 encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xe9</r>", false},
        {"another XML version", "<?xml version=\"1.1\"?><r>x</r>", false},
        {"comments", "<!-- a --><r>one<!-- c -->two<!---->three<!--- - -->four</r>\n<!--\xc3\xa9-->", true},
        {"\"--\" in a comment", "<r>one<!-- a -- b -->two</r>", false},
        {"a comment ending in \"--->\"", "<r>one<!-- a --->two</r>", false},
        {"an unclosed comment", "<r>one<!--->two</r>", false},
        {"a control byte in a comment", "<r>one<!-- \x02 -->two</r>", false},
        {"a comment before the declaration", "<!--c--><?xml version='1.0'?><r/>", false},
        {"a processing instruction", "<r>one<?pi x?>two</r>", false},
        {"a byte order mark", "\xef\xbb\xbf<r>x</r>", false},
        {"an undeclared entity", "<r>a&nbsp;b</r>", false},
        {"a character reference to no character", "<r>a&#0;b&#xFFFE;</r>", false},
        {"]]> in a text", "<r>a]]>b</r>", false},
        {"two roots", "<a>1</a><b>2</b>", false},
        {"a text after the root", "<r>x</r>y", false},
        {"a namespace prefix", "<p:r xmlns:p='u'>x</p:r>", false},
        {"invalid UTF-8", "<r>a\xff b\xed\xa0\x80</r>", false},
        {"U+FFFE", "<r>a\xef\xbf\xbe</r>", false},
        {"a control byte", "<r>a\x01b</r>", false},
        {"a duplicate attribute", "<r a='1' a='2'>x</r>", false},
        {"'<' in an attribute", "<r a='<'>x</r>", false},
        {"no blank before an attribute", "<r a='1'b='2'>x</r>", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        const Scan fast = ScanOf(c.document, XmlScanner::Reading::Fast);
        const Scan reference = ScanOf(c.document, XmlScanner::Reading::Reference);
        EXPECT_EQ(fast.parts, reference.parts) << c.name;
        EXPECT_EQ(fast.failed, reference.failed) << c.name;
        // Without this check, a fast reader that turned every document down would pass, since both
        // passes would then come from QXmlStreamReader.
        EXPECT_EQ(fast.fast, c.fast) << c.name;
        // The reference pass must not use the fast reader, or the comparison above would set that
        // reader against itself.
        EXPECT_FALSE(reference.fast) << c.name;
    }
}

TEST(XmlScanner, APlainSearchAnswerTakesTheFastReader) {
    QByteArray answer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results>\n";
    for (int i = 0; i < 3; ++i)
        answer += "  <video>\n    <id>" + QByteArray::number(i) + "</id>\n    <title>Result " + QByteArray::number(i) +
                  " &amp; more</title>\n    <url>http://video.example/v?docid=" + QByteArray::number(i) +
                  "&amp;hl=en</url>\n    <description/>\n  </video>\n";
    answer += "</results>\n";
    XmlScanner scanner;
    scanner.LoadFromText(answer);
    // The choice of reader can be asked right after loading, before the first part is read.
    EXPECT_TRUE(scanner.ReadsFast());
    QStringList texts;
    ForEachText(scanner, [&](const QString& tag, const QString& text) { texts << tag + "=" + text; });
    // Each video gives three texts, id, title and url; the empty description and the blanks
    // between elements give none. Three videos make nine texts, and those from index 3 on belong
    // to the second video, whose number is 1.
    EXPECT_EQ(texts.mid(3, 3), (QStringList{"id=1", "title=Result 1 & more", "url=http://video.example/v?docid=1&hl=en"}));
    EXPECT_EQ(texts.size(), 9);
    EXPECT_FALSE(scanner.Failed());
}

TEST(XmlScanner, ABillionLaughsDocumentStopsAtTheExpansionLimit) {
    QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    bomb += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    // Each entity names the one before it ten times: lol is 3 characters, lol1 is 30, and lol9
    // would be 3,000,000,000.
    for (int i = 2; i <= 9; ++i) {
        const QByteArray prev = "&lol" + QByteArray::number(i - 1) + ";";
        bomb += "<!ENTITY lol" + QByteArray::number(i) + " \"" + prev.repeated(10) + "\">";
    }
    bomb += "]><lolz><title>before</title><t>&lol9;</t></lolz>";
    XmlScanner scanner;
    scanner.LoadFromText(bomb);
    QStringList texts;
    qsizetype longest = 0;
    // Keeps the tag and the greatest length instead of the texts, so a long expansion is measured
    // without being stored or printed.
    ForEachText(scanner, [&](const QString& tag, const QString& text) {
        texts << tag;
        longest = std::max(longest, text.size());
    });
    EXPECT_TRUE(scanner.Failed());
    // The title stands before the entity is used, so it must come through although the scan fails
    // later.
    EXPECT_EQ(texts.value(0), "title");
    EXPECT_LT(longest, 1'000'000);
}

TEST(XmlScanner, NeverReadsAnExternalDtdOrEntity) {
    TempHome home;
    // Both files carry the same marker: this one would be reached through &ext;, and the DTD would
    // supply it through &leak;. One search for the marker in the parts covers both ways in.
    home.Write("secret.txt", "SECRET");
    home.Write("r.dtd", "<!ENTITY leak \"SECRET\">");
    // The DTD's address is a loopback port nobody listens on: nothing may ask.
    const QByteArray document = "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"file://" + home.File("r.dtd").toUtf8() +
                                "\" [<!ENTITY ext SYSTEM \"file://" + home.File("secret.txt").toUtf8() +
                                "\"><!ENTITY far SYSTEM \"http://127.0.0.1:9/x\">]><r><a>in &ext; &far; out</a><b>&leak;</b></r>";
    const QStringList parts = Parts(document);
    // An empty list would pass the loop below without checking anything, so the scan must at least
    // have got as far as the root.
    ASSERT_FALSE(parts.isEmpty());
    EXPECT_EQ(parts.first(), "<r");
    for (const QString& part : parts) EXPECT_FALSE(part.contains("SECRET")) << qPrintable(part);
}

TEST(XmlScanner, LoadsFilesAndStartsOverOnEachScan) {
    TempHome home;
    home.Write("data/bestand.xml", "<r><title>One</title></r>");
    XmlScanner scanner;
    ASSERT_TRUE(scanner.LoadFromFile(home.File("data/bestand.xml")));
    // The file is loaded once and scanned twice; the second ForEachText must begin at the start
    // again and not at the end the first one reached.
    for (int round = 0; round < 2; ++round) {
        QStringList texts;
        ForEachText(scanner, [&](const QString& tag, const QString& text) { texts << tag + "=" + text; });
        EXPECT_EQ(texts, QStringList{"title=One"});
    }
    EXPECT_FALSE(scanner.LoadFromFile(home.File("data/missing.xml")));
    // After a load that failed, Next answers End at once, so a caller that goes on reading gets no
    // parts.
    EXPECT_EQ(scanner.Next(), XmlScanner::Part::End);
}

}  // namespace
