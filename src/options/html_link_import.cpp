#include "options/html_link_import.h"

#include <algorithm>
#include <iterator>

namespace {

// Text arithmetic the way the parser has always counted: positions from 1.

// The part of `text` from position `from` with at most `length` characters; a start
// before 1 counts from 1, a start past the end or a length under 1 gives nothing.
QStringView Part(QStringView text, qsizetype from, qsizetype length) {
    if (from < 1) from = 1;
    if (from > text.size() || length < 1) return {};
    return text.mid(from - 1, std::min(length, text.size() - from + 1));
}

QStringView PartFrom(QStringView text, qsizetype from) { return Part(text, from, text.size()); }

// The 1-based position of the first `what` in `text`, or 0 (also for an empty `what`).
qsizetype PositionOf(QStringView what, QStringView text) {
    if (what.isEmpty()) return 0;
    return text.indexOf(what, 0, Qt::CaseSensitive) + 1;
}

// Calls `take` for each line of `text`. Every kind of line break ends a line: a
// text area's paragraph and line separators, line feeds and carriage returns (the
// one before a line feed leaves an empty line, which gives nothing). Split on one
// kind at a time, each found with a vectorised search.
template <class Take>
void ForEachLine(QStringView text, const Take& take, int kind = 0) {
    static constexpr char16_t kBreaks[] = {u'\u2029', u'\n', u'\r', u'\u2028'};
    if (kind == int(std::size(kBreaks))) {
        take(text);
        return;
    }
    for (qsizetype at; (at = text.indexOf(QChar(kBreaks[kind]))) >= 0; text = text.sliced(at + 1))
        ForEachLine(text.first(at), take, kind + 1);
    ForEachLine(text, take, kind + 1);
}

}  // namespace

std::optional<NewItem> HtmlLinkImport::ItemOf(QStringView line) const {
    const qsizetype start = PositionOf(hrefStart, line);
    QStringView rest = PartFrom(line, start + kAddressOffset);
    const QStringView address = Part(rest, 1, PositionOf(u"\"", rest) - 1);
    // The tag's further attributes are dropped: the name starts after its ">".
    rest = PartFrom(rest, PositionOf(u">", rest) + 1);
    const QStringView name = Part(rest, 1, PositionOf(hrefEnd, rest) - 1);
    if (Part(address, 1, 4) != u"http") return std::nullopt;
    return NewItem{name.toString(), address.toString()};
}

QList<NewItem> HtmlLinkImport::ItemsOf(QStringView text) const {
    QList<NewItem> items;
    ForEachLine(text, [&](QStringView line) {
        if (auto item = ItemOf(line)) items.append(std::move(*item));
    });
    return items;
}
