/*
 * Checks how HtmlLinkImport turns pasted HTML into list items: ItemOf on single lines, then
 * ItemsOf on a text with mixed line breaks. The expected values fix a simple text search, not HTML
 * parsing. The address starts six characters after the position of the start marker and runs to
 * the next quote; the name follows the first '>' and runs to the end marker. Anything whose
 * address does not begin with lower-case http gives no item.
 */
#include "options/html_link_import.h"

#include <gtest/gtest.h>

namespace {

// One line with its two markers and the expected outcome. The url and name are compared only when
// item is true, so cases without an item leave them empty.
struct LineCase {
    const char* what;
    QString start, end;  // the markers
    QString line;
    bool item;
    QString url, name;
};

// The built-in markers, used by most cases so that these test what a user gets without changing
// any setting.
const QString kUpper = HtmlLinkImport::kDefaultStart, kUpperEnd = HtmlLinkImport::kDefaultEnd;

TEST(HtmlLinkImport, OneLineGivesAtMostOneItem) {
    const LineCase cases[] = {
        {"upper-case anchor with a further attribute", kUpper, kUpperEnd,
         R"(<A HREF="http://v.example/1" TARGET="_blank">My clip</A>)", true, "http://v.example/1", "My clip"},
        {"lower-case anchor: marker not found, read from the sixth character", kUpper, kUpperEnd,
         R"(<a href="http://v.example/1">My clip</a>)", false, {}, {}},
        {"relative address", kUpper, kUpperEnd, R"(<A HREF="/watch/1">Local</A>)", false, {}, {}},
        {"HTTP in capitals is no address", kUpper, kUpperEnd, R"(<A HREF="HTTP://v.example/1">Loud</A>)", false, {}, {}},
        {"six-character marker for lower-case anchors", R"(href=")", "</a>",
         R"(<a href="http://v.example/2">Small</a>)", true, "http://v.example/2", "Small"},
        {"two anchors: the first wins", kUpper, kUpperEnd,
         R"(<A HREF="http://v.example/1">One</A> <A HREF="http://v.example/2">Two</A>)", true, "http://v.example/1",
         "One"},
        {"formatting tags stay in the name", kUpper, kUpperEnd, R"(<A HREF="http://v.example/3"><B>Bold</B> clip</A>)",
         true, "http://v.example/3", "<B>Bold</B> clip"},
        {"no end marker: empty name, still an item", kUpper, kUpperEnd, R"(<A HREF="http://v.example/4">Open end)",
         true, "http://v.example/4", ""},
        {"end marker first: empty name", kUpper, kUpperEnd, R"(<A HREF="http://v.example/4"></A>)", true,
         "http://v.example/4", ""},
        {"no closing quote: empty address", kUpper, kUpperEnd, R"(<A HREF="http://v.example/5>Five</A>)", false, {}, {}},
        {"no '>': the name is read from the rest whole", kUpper, "END", R"(x HREF="http://v.example/6" SixEND)", true,
         "http://v.example/6", R"(http://v.example/6" Six)"},
        // The offset is 6 whatever the marker's length: a one-letter marker skips
        // five more characters.
        {"offset of six after a short marker", "@", kUpperEnd, R"(@12345http://v.example/7">Seven</A>)", true,
         "http://v.example/7", "Seven"},
        {"offset of six after a long marker", R"(<A HREF=")", kUpperEnd, R"(<A HREF="http://v.example/8">Eight</A>)",
         false, {}, {}},
        {"unquoted value", kUpper, kUpperEnd, R"(<A HREF=http://v.example/9>Nine</A>)", false, {}, {}},
        {"address starting at the sixth character without a marker", kUpper, kUpperEnd,
         R"(12345http://v.example/10">Ten</A>)", true, "http://v.example/10", "Ten"},
        {"empty start marker counts as not found", "", kUpperEnd, R"(12345http://v.example/11">Eleven</A>)", true,
         "http://v.example/11", "Eleven"},
        {"empty end marker: empty name", kUpper, "", R"(<A HREF="http://v.example/12">Twelve</A>)", true,
         "http://v.example/12", ""},
        {"end marker case is exact", kUpper, kUpperEnd, R"(<A HREF="http://v.example/13">Thirteen</a>)", true,
         "http://v.example/13", ""},
        {"line shorter than the offset", kUpper, kUpperEnd, "HREF", false, {}, {}},
        {"empty line", kUpper, kUpperEnd, "", false, {}, {}},
        {"https counts", kUpper, kUpperEnd, R"(<A HREF="https://v.example/14">Secure</A>)", true,
         "https://v.example/14", "Secure"},
        {"just http", kUpper, kUpperEnd, R"(<A HREF="http">Bare</A>)", true, "http", "Bare"},
    };
    // Every case gets its own import object, so markers set for one cannot leak into the next, and
    // the trace names the case in a failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HtmlLinkImport import;
        import.hrefStart = c.start;
        import.hrefEnd = c.end;
        const auto item = import.ItemOf(c.line);
        // Stops the whole test on a mismatch, which also keeps the code below from reading an item
        // that is not there.
        ASSERT_EQ(item.has_value(), c.item);
        if (!item) continue;
        EXPECT_EQ(item->url, c.url);
        EXPECT_EQ(item->name, c.name);
    }
}

// The text puts a different break after each link. A break that was not recognised would join two
// links into one line, and the second would be lost, since a line gives one item at most.
TEST(HtmlLinkImport, EveryKindOfLineBreakEndsALine) {
    const HtmlLinkImport import;
    // Line feed, CR LF, CR, and a text area's paragraph and line separators.
    const QString text = QStringLiteral("<P>Clips:</P>\n<A HREF=\"http://v.example/1\">One</A>\r\n"
                                        "<A HREF=\"/two\">Two</A>\r<A HREF=\"http://v.example/3\">Three\r</A>"
                                        "\u2029<A HREF=\"http://v.example/4\">Four</A>\u2028<A HREF=\"http://v.example/5\">"
                                        "Five</A>\n");
    const QList<NewItem> items = import.ItemsOf(text);
    QStringList found;
    for (const NewItem& item : items) found << item.url + ' ' + item.name;
    // The link to /two is dropped as a relative address. The third link is cut by a carriage
    // return before its end marker, so it keeps its address but has an empty name, seen here as a
    // trailing blank; the leftover end marker on the next line gives nothing.
    EXPECT_EQ(found, QStringList({"http://v.example/1 One", "http://v.example/3 ", "http://v.example/4 Four",
                                  "http://v.example/5 Five"}));
    // A null string and plain prose without any link must both give an empty list.
    EXPECT_TRUE(import.ItemsOf(QString()).isEmpty());
    EXPECT_TRUE(import.ItemsOf(u"Paste HTML text into this screen").isEmpty());
}

}  // namespace
