/*
 * Decodes a fixed set of percent escapes by plain text replacement, in two variants that differ
 * only in how they treat the ampersand.
 */
#include "sources/url_escaping.h"

#include <array>
#include <utility>

namespace {

using Row = std::pair<const char*, const char*>;

// Row 5 (index 4) is the one the two tables differ in.
constexpr std::array<Row, 27> kAddressRows{{
    {"%20", " "}, {"%23", "#"}, {"%24", "$"}, {"%25", "%"}, {"%26", "&"}, {"%2B", "+"},
    {"%2C", ","}, {"%2D", "-"}, {"%2E", "."}, {"%2F", "/"}, {"%3A", ":"}, {"%3B", ";"},
    {"%3C", "<"}, {"%3D", "="}, {"%3E", ">"}, {"%3F", "?"}, {"%40", "@"}, {"%5B", "["},
    {"%5C", "\\"}, {"%5D", "]"}, {"%5E", "^"}, {"%5F", "_"}, {"%60", "`"}, {"%7B", "{"},
    {"%7C", "|"}, {"%7D", "}"}, {"%7E", "~"},
}};

QByteArray Apply(QByteArray text, const Row& row5) {
    // Each row works on the previous rows' result, so order matters: "%252F" becomes "%2F" at row
    // 4 and "/" later, while "%2520" stops at "%20" because row 1 has already run.
    for (size_t i = 0; i < kAddressRows.size(); ++i) {
        const Row& row = i == 4 ? row5 : kAddressRows[i];
        text.replace(row.first, row.second);
    }
    return text;
}

}  // namespace

QByteArray DecodeAddress(QByteArray text) {
    return Apply(std::move(text), kAddressRows[4]);
}

QByteArray DecodeForPlayer(QByteArray text) {
    // Row 5 runs backwards here: "a&b" becomes "a%26b", and an existing "%26" stays escaped.
    return Apply(std::move(text), Row{"&", "%26"});
}
