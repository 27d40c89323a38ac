// Geometry and colours of a built-in skin: everything its skin.ini says, plus
// the sizes of the bitmaps that do not simply follow a rectangle.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

struct SkinLayout {
    QString name;  // package file name without ".tsz"
    QSize window;
    QColor key;  // outline colour key: "transparantcolor"
    QRect player;
    QRect list;
    QRect dirup;
    QRect scrollbar;
    QColor normalColor;
    QColor overColor;
    QColor backLabelColor;
    QRect play;
    QRect stop;
    QRect progressBar;
    QRect time;
    QColor timeColor;
    QRect exit;
    QRect menu;
    QPoint foldOut;
    QPoint foldIn;
    QSize fold;

    QSize row;              // item0/item/file0/file.bmp
    QSize scrollbarBitmap;  // scrollbar.bmp
    QSize scrubber;         // scrubber.bmp
    QSize bar;              // progbar*.bmp
    QSize barHandle;        // progbarscrub.bmp

    // What the browser shows of a row bitmap: the pitch is two pixels less
    // than the bitmap, and a row is three pixels narrower than the list.
    QSize visibleRow() const { return {list.width() - 3, row.height() - 2}; }
};

SkinLayout DefaultLayout();
SkinLayout MetalLayout();

// The text of skin.ini; colours written 0x00BBGGRR.
QByteArray LayoutIni(const SkinLayout& layout);
