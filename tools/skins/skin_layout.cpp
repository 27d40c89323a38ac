/*
 * Supplies the measurements and colours of two built-in skins and turns such a set into the text
 * of skin.ini. Each layout function fills a fresh SkinLayout and returns it by value, so nothing
 * is shared between calls. LayoutIni then goes through the struct section by section, and small
 * helpers write the entries as key=value lines ending in CRLF. The bitmap sizes, from row to
 * barHandle, are not part of that text, so changing one alters only the pictures.
 */
#include "skin_layout.h"

SkinLayout DefaultLayout() {
    SkinLayout l;
    l.name = "default";
    l.window = {743, 395};
    l.key = QColor(212, 154, 75);
    l.player = {158, 17, 579, 321};
    l.list = {14, 40, 123, 313};
    l.dirup = {14, 37, 28, 16};
    l.scrollbar = {142, 43, 9, 305};
    l.normalColor = QColor(188, 136, 64);
    l.overColor = QColor(255, 255, 255);
    l.backLabelColor = QColor(188, 136, 64);
    l.play = {164, 347, 21, 20};
    l.stop = {188, 347, 21, 20};
    l.progressBar = {221, 351, 404, 11};
    l.time = {634, 350, 95, 13};
    l.timeColor = QColor(188, 136, 64);
    l.exit = {729, 0, 12, 13};
    l.menu = {691, 378, 45, 16};
    l.foldOut = {0, 167};
    l.foldIn = {142, 167};
    l.fold = {7, 36};
    // With the 123-wide list above, visibleRow() comes to 120 x 21 of this 123 x 23 bitmap.
    l.row = {123, 23};
    l.scrollbarBitmap = {9, 305};
    l.scrubber = {9, 9};
    l.bar = {404, 11};
    l.barHandle = {4, 11};
    return l;
}

SkinLayout MetalLayout() {
    SkinLayout l;
    l.name = "metal";
    l.window = {615, 431};
    l.key = QColor(121, 0, 94);
    l.player = {21, 47, 423, 268};
    l.list = {463, 69, 122, 286};
    l.dirup = {464, 69, 27, 13};
    l.scrollbar = {585, 79, 9, 267};
    l.normalColor = QColor(60, 60, 60);
    l.overColor = QColor(212, 212, 212);
    l.backLabelColor = QColor(212, 212, 212);
    l.play = {120, 362, 32, 27};
    l.stop = {155, 362, 32, 27};
    l.progressBar = {66, 404, 241, 11};
    l.time = {338, 321, 95, 13};
    l.timeColor = QColor(212, 212, 212);
    l.exit = {402, 3, 31, 22};
    l.menu = {366, 3, 34, 23};
    l.foldOut = {598, 178};
    l.foldIn = {461, 178};
    l.fold = {7, 36};
    l.row = {122, 22};
    // Some bitmaps here exceed the area that shows them: 10 wide for a 9-wide scrollbar, and a
    // 13-high bar for an 11-high progress bar. SkinArtist paints the shapes only into the visible
    // part.
    l.scrollbarBitmap = {10, 267};
    l.scrubber = {11, 11};
    l.bar = {241, 13};
    l.barHandle = {10, 12};
    return l;
}

namespace {

// Blue lands in the high byte and red in the low one, so (212, 154, 75) becomes 0x004B9AD4. Alpha
// is dropped.
QByteArray Colour(const QColor& c) {
    const uint bgr = (uint(c.blue()) << 16) | (uint(c.green()) << 8) | uint(c.red());
    return "0x" + QByteArray::number(bgr, 16).toUpper().rightJustified(8, '0');
}

// The prefix lets several rectangles share a section: "dirup" gives dirupleft, diruptop and so on,
// which cannot clash with the list's own left and top.
QByteArray Rect(const QRect& r, const QByteArray& prefix = {}) {
    QByteArray out;
    out += prefix + "left=" + QByteArray::number(r.left()) + "\r\n";
    out += prefix + "top=" + QByteArray::number(r.top()) + "\r\n";
    out += prefix + "width=" + QByteArray::number(r.width()) + "\r\n";
    out += prefix + "height=" + QByteArray::number(r.height()) + "\r\n";
    return out;
}

QByteArray Number(const char* key, int value) {
    return QByteArray(key) + "=" + QByteArray::number(value) + "\r\n";
}

}  // namespace

QByteArray LayoutIni(const SkinLayout& l) {
    QByteArray ini;
    ini += "[Main]\r\n";
    ini += Number("width", l.window.width());
    ini += Number("height", l.window.height());
    ini += "transparantcolor=" + Colour(l.key) + "\r\n";
    ini += "\r\n[Player]\r\n" + Rect(l.player);
    ini += "\r\n[List]\r\n" + Rect(l.list);
    ini += Rect(l.dirup, "dirup");
    ini += Rect(l.scrollbar, "scrollbar");
    ini += "normalcolor=" + Colour(l.normalColor) + "\r\n";
    ini += "overcolor=" + Colour(l.overColor) + "\r\n";
    ini += "backlabelcolor=" + Colour(l.backLabelColor) + "\r\n";
    ini += "\r\n[Play]\r\n" + Rect(l.play);
    ini += "\r\n[Stop]\r\n" + Rect(l.stop);
    ini += "\r\n[ProgressBar]\r\n" + Rect(l.progressBar);
    ini += "\r\n[Time]\r\n" + Rect(l.time);
    ini += "labelcolor=" + Colour(l.timeColor) + "\r\n";
    ini += "\r\n[Exit]\r\n" + Rect(l.exit);
    ini += "\r\n[Menu]\r\n" + Rect(l.menu);
    ini += "\r\n[FoldList]\r\n";
    ini += Number("outleft", l.foldOut.x());
    ini += Number("outtop", l.foldOut.y());
    ini += Number("inleft", l.foldIn.x());
    ini += Number("intop", l.foldIn.y());
    // One size serves both handle positions, out and in.
    ini += Number("width", l.fold.width());
    ini += Number("height", l.fold.height());
    return ini;
}
