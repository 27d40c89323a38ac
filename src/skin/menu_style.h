#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// The colours a skin gives its popup menus, taken from what the skin already
// has: its row pictures for the background and the highlight, its row text
// colours for the text.
struct MenuColours {
    QColor background, text, highlight, highlightText;

    static MenuColours FromSkin(const QImage& normalRow, const QImage& highlightedRow, QColor text,
                                QColor highlightText);
    // A style sheet for QMenu in these colours.
    QString StyleSheet() const;
};
