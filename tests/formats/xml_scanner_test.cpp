/*
 * Checks how XML is turned into a flat run of texts: ForEachText hands each text to a callback
 * together with a tag name and returns whether the document was sound to its end. Texts found
 * before a fault are delivered all the same, so a false result does not mean that nothing was
 * reported. ScanOf gathers both results, which lets the tables compare a whole document with one
 * list. Further tests cover entities that grow without bound, outside files that must stay unread,
 * and the blank-collapsing helper by itself.
 */
#include "formats/xml_scanner.h"
#include "support/temp_home.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct Scan {
    QStringList texts;  // "tag=text"
    bool complete = false;
};

Scan ScanOf(const QByteArray& document) {
    Scan scan;
    // The callback appends while ForEachText runs; the flag is set only after the last text is in.
    scan.complete = ForEachText(document, [&](const QString& tag, const QString& text) { scan.texts << tag + "=" + text; });
    return scan;
}

// The outer elements hold no text of their own and the id="7" is an attribute, so neither leaves
// an entry.
TEST(XmlScanner, ReportsTextsInDocumentOrderWithTheirTags) {
    const Scan scan = ScanOf("<?xml version=\"1.0\"?><r><video id=\"7\"><id>abc</id><title>One</title></video></r>");
    EXPECT_EQ(scan.texts, (QStringList{"id=abc", "title=One"}));
    EXPECT_TRUE(scan.complete);
}

TEST(XmlScanner, TextsAreCleanedAsTheListsReadThem) {
    // A text is named after the last start tag, and an end tag does not bring the parent back: in
    // <r><a>x</a>y</r> the y counts as a's. <b/> leaves the current name alone while <b></b>
    // changes it, although XML treats the two as equal. References are decoded before blanks are
    // collapsed, so &#10; and &#9; act like typed blanks.
    const struct {
        const char* name;
        QByteArray document;
        QStringList texts;
    } cases[] = {
        {"entities", "<t>Tom &amp; Jerry &lt;3 &#233;t&#xE9; &quot;x&quot; &apos;</t>",
         {"t=Tom & Jerry <3 \u00e9t\u00e9 \"x\" '"}},
        {"title across lines", "<title>\n\t   A long\r\n    title\t\tover   lines  \n</title>", {"title=A long title over lines"}},
        {"references that make blanks", "<r>&#32;x&#10;y&#9;&#13;&#x20; z&#32;</r>", {"r=x y z"}},
        {"blank texts are not reported", "<r><a> \n\t </a><b>x</b><c>&#32;&#10;</c></r>", {"b=x"}},
        {"CDATA is ignored", "<a><![CDATA[hidden <b>]]>seen</a>", {"a=seen"}},
        {"comments split texts", "<a>one<!-- no -->two</a>", {"a=one", "a=two"}},
        {"a text after an end tag belongs to the last start tag", "<r><a>x</a>y</r>", {"a=x", "a=y"}},
        {"empty-element tags name nothing", "<r><a>x<b/>y<c att=\"1\" /></a></r>", {"a=x", "a=y"}},
        {"an element written open and closed does name", "<r><a>x<b></b>y</a></r>", {"a=x", "b=y"}},
        {"attributes are not texts", "<r a='1' b=\"&amp;\"><x y='z'/>t</r>", {"r=t"}},
        {"UTF-8", "<r>Caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xac</r>", {"r=Caf\u00e9 \u2014 \U0001F3AC"}},
        {"internal entities expand", "<!DOCTYPE r [<!ENTITY who \"the  world\">]><r>hello &who;</r>", {"r=hello the world"}},
        {"a non-UTF-8 encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xe9</r>", {"r=caf\u00e9"}},
    };
    for (const auto& c : cases) {
        const Scan scan = ScanOf(c.document);
        EXPECT_EQ(scan.texts, c.texts) << c.name;
        EXPECT_TRUE(scan.complete) << c.name;
    }
}

TEST(XmlScanner, MalformedDocumentsEndAtTheFault) {
    // The expected texts are those certain to come before the fault. In the mismatched case "bad"
    // is complete before </c> shows the error, and the element after it must not appear. &nbsp; is
    // a fault because XML itself predefines only amp, lt, gt, quot and apos.
    const struct {
        const char* name;
        QByteArray document;
        QStringList texts;
    } cases[] = {
        {"not XML at all", "this is { not xml", {}},
        {"a cut document", "<r><title>One</title><title>Two</title><title>Thr", {"title=One", "title=Two"}},
        {"mismatched tags", "<r><a>ok</a><b>bad</c><a>never</a></r>", {"a=ok", "b=bad"}},
        {"two roots", "<a>1</a><b>2</b>", {"a=1"}},
        {"an undeclared entity", "<r><a>x</a><b>a&nbsp;b</b></r>", {"a=x"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        const Scan scan = ScanOf(c.document);
        // A cut text may or may not be reported; what comes before it always is.
        EXPECT_EQ(scan.texts.mid(0, c.texts.size()), c.texts) << c.name;
        // Room for one more entry, the text being read when the fault came, such as "title=Thr" in
        // the cut document.
        EXPECT_LE(scan.texts.size(), c.texts.size() + 1) << c.name;
        EXPECT_FALSE(scan.complete) << c.name;
    }
}

TEST(XmlScanner, ASearchAnswerGivesEveryText) {
    QByteArray answer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results>\n";
    for (int i = 0; i < 3; ++i)
        answer += "  <video>\n    <id>" + QByteArray::number(i) + "</id>\n    <title>Result " + QByteArray::number(i) +
                  " &amp; more</title>\n    <url>http://video.example/v?docid=" + QByteArray::number(i) +
                  "&amp;hl=en</url>\n    <description/>\n  </video>\n";
    answer += "</results>\n";
    const Scan scan = ScanOf(answer);
    // Each video gives three texts, so entries 3 to 5 belong to the second one, with i = 1. The
    // empty description and the line breaks between the elements add nothing, which leaves 3 x 3 =
    // 9.
    EXPECT_EQ(scan.texts.mid(3, 3), (QStringList{"id=1", "title=Result 1 & more", "url=http://video.example/v?docid=1&hl=en"}));
    EXPECT_EQ(scan.texts.size(), 9);
    EXPECT_TRUE(scan.complete);
}

TEST(XmlScanner, ABillionLaughsDocumentStopsAtTheExpansionLimit) {
    QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    bomb += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    // Each level repeats the one before ten times: lol1 is 10 times "lol", lol2 100 times, and
    // lol9 a billion times, or 3 billion characters out of a document of a few hundred bytes.
    for (int i = 2; i <= 9; ++i) {
        const QByteArray prev = "&lol" + QByteArray::number(i - 1) + ";";
        bomb += "<!ENTITY lol" + QByteArray::number(i) + " \"" + prev.repeated(10) + "\">";
    }
    // The title stands before the expansion, so it has to be reported although the scan fails
    // later.
    bomb += "]><lolz><title>before</title><t>&lol9;</t></lolz>";
    QStringList tags;
    qsizetype longest = 0;
    const bool complete = ForEachText(bomb, [&](const QString& tag, const QString& text) {
        tags << tag;
        longest = std::max(longest, text.size());
    });
    EXPECT_FALSE(complete);
    // value(0) gives an empty string for an empty list, so a scan without texts fails the check
    // and does not crash.
    EXPECT_EQ(tags.value(0), "title");
    EXPECT_LT(longest, 1'000'000);
}

TEST(XmlScanner, NeverReadsAnExternalDtdOrEntity) {
    TempHome home;
    // The same word sits in the entity file and in the DTD, so a leak by either way is caught by
    // one search.
    home.Write("secret.txt", "SECRET");
    home.Write("r.dtd", "<!ENTITY leak \"SECRET\">");
    // The DTD's address is a loopback port nobody listens on: nothing may ask.
    const QByteArray document = "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"file://" + home.File("r.dtd").toUtf8() +
                                "\" [<!ENTITY ext SYSTEM \"file://" + home.File("secret.txt").toUtf8() +
                                "\"><!ENTITY far SYSTEM \"http://127.0.0.1:9/x\">]><r><a>in &ext; &far; out</a><b>&leak;</b></r>";
    const Scan scan = ScanOf(document);
    // Stops here when there is no text, because first() needs a list with at least one entry.
    ASSERT_FALSE(scan.texts.isEmpty());
    // Only the beginning is fixed: the scan may stop at the outside entities or pass over them, so
    // complete is not checked either.
    EXPECT_TRUE(scan.texts.first().startsWith("a=in"));
    for (const QString& text : scan.texts) EXPECT_FALSE(text.contains("SECRET")) << qPrintable(text);
}

TEST(XmlScanner, CollapseBlanksTakesOnlyBlanksTabsAndLineBreaks) {
    // A mixed run such as " \r\n " becomes one space and the ends are trimmed, while the no-break
    // space U+00A0 counts as text and stays.
    EXPECT_EQ(CollapseBlanks(u" \t a \r\n b\u00a0c  "), QStringView(u"a b\u00a0c").toString());
    EXPECT_EQ(CollapseBlanks(u" \n "), QString());
    EXPECT_EQ(CollapseBlanks(u"x"), QString("x"));
}

}  // namespace
