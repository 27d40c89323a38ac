#pragma once

#include "playlist/list_model.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// Turns the links of pasted HTML text into list items, one per line at most.
//
// In each line it finds the start marker; six characters on from where the marker
// begins (whatever its length: with "HREF=" that skips the marker and the opening
// quote) starts the rest of the line. The address is the rest up to the first
// double quote; the name is what follows the first ">" of the rest, up to the end
// marker. Only addresses that start with "http" exactly make an item. Markers
// match with their letter case.
class HtmlLinkImport {
public:
    static constexpr int kAddressOffset = 6;
    static inline const QString kDefaultStart = QStringLiteral("HREF=");
    static inline const QString kDefaultEnd = QStringLiteral("</A>");

    QString hrefStart = kDefaultStart;
    QString hrefEnd = kDefaultEnd;

    // The item of one line, or nothing when the line gives no absolute address.
    std::optional<NewItem> ItemOf(QStringView line) const;
    // The items of every line of the text, in order. Any line break ends a line.
    QList<NewItem> ItemsOf(QStringView text) const;
};
