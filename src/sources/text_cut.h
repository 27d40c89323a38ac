#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <string_view>

// The text cuts the site recipes are written in. Positions count from 1; a text
// that is not found has position 0.
namespace TextCut {

// Position of the first occurrence of needle in text, or 0.
// (std::string_view's search runs on memchr: pages are long, markers short.)
inline int Pos(QByteArrayView needle, QByteArrayView text) {
    const std::string_view hay(text.data(), size_t(text.size()));
    const size_t at = hay.find(std::string_view(needle.data(), size_t(needle.size())));
    return at == std::string_view::npos ? 0 : int(at) + 1;
}

// The rest of text starting with its p-th character; p below 1 counts as 1.
inline QByteArray From(const QByteArray& text, int p) {
    return text.mid(p < 1 ? 0 : p - 1);
}

// n characters of text from its p-th; n of 0 or less gives empty text.
inline QByteArray Copy(const QByteArray& text, int p, int n) {
    if (n <= 0) return {};
    return text.mid(p < 1 ? 0 : p - 1, n);
}

}  // namespace TextCut
