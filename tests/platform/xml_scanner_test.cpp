#include "platform/xml_scanner.h"
#include "support/temp_home.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The parts of a document as "<tag" for start tags and "tag=text" for texts.
QStringList Parts(const QByteArray& document) {
    XmlScanner scanner;
    scanner.LoadFromText(document);
    QStringList parts;
    for (XmlScanner::Part part; (part = scanner.Next()) != XmlScanner::Part::End;) {
        if (part == XmlScanner::Part::StartTag) parts << "<" + scanner.TagName();
        else parts << scanner.TagName() + "=" + scanner.Text();
    }
    return parts;
}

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
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.mid(0, 2), (QStringList{"title=One", "title=Two"}));
    EXPECT_TRUE(scanner.Failed());
}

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

TEST(XmlScanner, ABillionLaughsDocumentStopsAtTheExpansionLimit) {
    QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    bomb += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    for (int i = 2; i <= 9; ++i) {
        const QByteArray prev = "&lol" + QByteArray::number(i - 1) + ";";
        bomb += "<!ENTITY lol" + QByteArray::number(i) + " \"" + prev.repeated(10) + "\">";
    }
    bomb += "]><lolz><title>before</title><t>&lol9;</t></lolz>";
    XmlScanner scanner;
    scanner.LoadFromText(bomb);
    QStringList texts;
    qsizetype longest = 0;
    ForEachText(scanner, [&](const QString& tag, const QString& text) {
        texts << tag;
        longest = std::max(longest, text.size());
    });
    EXPECT_TRUE(scanner.Failed());
    EXPECT_EQ(texts.value(0), "title");
    EXPECT_LT(longest, 1'000'000);
}

TEST(XmlScanner, NeverReadsAnExternalDtdOrEntity) {
    TempHome home;
    home.Write("secret.txt", "SECRET");
    home.Write("r.dtd", "<!ENTITY leak \"SECRET\">");
    // The DTD's address is a loopback port nobody listens on: nothing may ask.
    const QByteArray document = "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"file://" + home.File("r.dtd").toUtf8() +
                                "\" [<!ENTITY ext SYSTEM \"file://" + home.File("secret.txt").toUtf8() +
                                "\"><!ENTITY far SYSTEM \"http://127.0.0.1:9/x\">]><r><a>in &ext; &far; out</a><b>&leak;</b></r>";
    const QStringList parts = Parts(document);
    ASSERT_FALSE(parts.isEmpty());
    EXPECT_EQ(parts.first(), "<r");
    for (const QString& part : parts) EXPECT_FALSE(part.contains("SECRET")) << qPrintable(part);
}

TEST(XmlScanner, LoadsFilesAndStartsOverOnEachScan) {
    TempHome home;
    home.Write("data/bestand.xml", "<r><title>One</title></r>");
    XmlScanner scanner;
    ASSERT_TRUE(scanner.LoadFromFile(home.File("data/bestand.xml")));
    for (int round = 0; round < 2; ++round) {
        QStringList texts;
        ForEachText(scanner, [&](const QString& tag, const QString& text) { texts << tag + "=" + text; });
        EXPECT_EQ(texts, QStringList{"title=One"});
    }
    EXPECT_FALSE(scanner.LoadFromFile(home.File("data/missing.xml")));
    EXPECT_EQ(scanner.Next(), XmlScanner::Part::End);
}

}  // namespace
