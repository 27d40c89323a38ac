#include "sources/text_cut.h"
#include "sources/url_escaping.h"

#include <gtest/gtest.h>

namespace {

struct EscapeCase {
    const char* text;
    const char* address;  // DecodeAddress
    const char* player;   // DecodeForPlayer
};

TEST(UrlEscaping, DecodesTheTableEscapesOnly) {
    const EscapeCase cases[] = {
        // %25 runs after %20, so the escape it makes stays.
        {"a%2520b", "a%20b", "a%20b"},
        {"x?a=1&b=2", "x?a=1&b=2", "x?a=1%26b=2"},
        {"x%26y", "x&y", "x%26y"},
        {"http%3A%2F%2Fhost%2Fp%3Fa%3D1%26b%3D2", "http://host/p?a=1&b=2", "http://host/p?a=1%26b=2"},
        // Case-sensitive: lower-case escapes are left alone.
        {"http%3a%2f%2fhost", "http%3a%2f%2fhost", "http%3a%2f%2fhost"},
        // Escapes outside the table, and '+', stay as they are.
        {"%22q%27%0A+1", "%22q%27%0A+1", "%22q%27%0A+1"},
        {"", "", ""},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecodeAddress(c.text), QByteArray(c.address));
        EXPECT_EQ(DecodeForPlayer(c.text), QByteArray(c.player));
    }
}

TEST(UrlEscaping, EveryRowOfTheTable) {
    const std::pair<const char*, const char*> rows[] = {
        {"%20", " "},  {"%23", "#"}, {"%24", "$"}, {"%25", "%"}, {"%2B", "+"}, {"%2C", ","},
        {"%2D", "-"},  {"%2E", "."}, {"%2F", "/"}, {"%3A", ":"}, {"%3B", ";"}, {"%3C", "<"},
        {"%3D", "="},  {"%3E", ">"}, {"%3F", "?"}, {"%40", "@"}, {"%5B", "["}, {"%5C", "\\"},
        {"%5D", "]"},  {"%5E", "^"}, {"%5F", "_"}, {"%60", "`"}, {"%7B", "{"}, {"%7C", "|"},
        {"%7D", "}"},  {"%7E", "~"},
    };
    for (const auto& [pattern, plain] : rows) {
        SCOPED_TRACE(pattern);
        const QByteArray text = QByteArray("<") + pattern + pattern + ">";
        const QByteArray expected = QByteArray("<") + plain + plain + ">";
        EXPECT_EQ(DecodeAddress(text), expected);
        EXPECT_EQ(DecodeForPlayer(text), expected);
    }
    EXPECT_EQ(DecodeAddress("<%26>"), "<&>");
    EXPECT_EQ(DecodeForPlayer("<&&>"), "<%26%26>");
}

TEST(UrlEscaping, DecodeForPlayerTwiceChangesNothing) {
    const QByteArray text =
        "http%3A%2F%2Fh%2Fp%3Fa%3D1%26b%3D%7Ex&c=%20%23%24%25zz%2B%2C%2D%2E%3B%3C%3E%40%5B%5C%5D%5E%5F%60%7B%7C%7D";
    const QByteArray once = DecodeForPlayer(text);
    EXPECT_NE(once, text);
    EXPECT_EQ(DecodeForPlayer(once), once);
}

TEST(TextCut, PositionsCountFromOne) {
    using namespace TextCut;
    EXPECT_EQ(Pos("b", "abcb"), 2);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(From("abc", 2), "bc");
    EXPECT_EQ(From("abc", 0), "abc");
    EXPECT_EQ(From("abc", -4), "abc");
    EXPECT_EQ(From("abc", 4), "");
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Copy("abc", 2, 10), "bc");
    EXPECT_EQ(Copy("abc", 0, 2), "ab");
    EXPECT_EQ(Copy("abc", 1, 0), "");
    EXPECT_EQ(Copy("abc", 1, -5), "");
}

}  // namespace
