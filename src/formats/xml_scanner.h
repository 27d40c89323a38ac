#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>

// Reads an XML document the way the search results and the online list index
// are read: `take` gets every text with the name of the start tag it belongs to
// (the most recent one), in document order.
//
// A text is trimmed of blanks, tabs and line breaks at both ends, each inner run
// of them becomes one blank, and a text that ends up empty is not reported.
// Character entities are replaced. Attributes, comments and CDATA sections are
// not reported, and an empty-element tag names no text. A DTD is never fetched,
// and an entity may expand only as far as QXmlStreamReader's limit allows.
//
// A malformed document is read up to its fault: the texts before it are
// reported, and the result is false.
bool ForEachText(const QByteArray& document, const std::function<void(const QString& tag, const QString& text)>& take);

// Trims blanks, tabs and line breaks at both ends and turns each inner run of
// them into one blank.
QString CollapseBlanks(QStringView text);
