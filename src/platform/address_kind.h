#pragma once

#include <QString>

// The one rule for "a file on this machine, or an address?". A text that
// starts with a scheme of two letters or more ("http:", "rtsp:") is an
// address, except "file:", which names a local file; anything else (a path,
// relative or not, a Windows drive) is a path.

// The scheme in lower case, or empty when the text has none.
QString AddressScheme(const QString& text);
bool IsLocalAddress(const QString& text);
// The path a local address names ("file:" addresses decoded); the text
// itself for an address.
QString LocalPathOf(const QString& text);
