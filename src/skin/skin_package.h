#pragma once

#include "formats/zip_package.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <map>
#include <vector>

class IniDocument;

// Colours in skin files are 0x00BBGGRR, red in the lowest byte.
QColor SkinColor(int32_t value);

// The layout values of a skin's "skin.ini"; every missing or unreadable value is 0.
// Geometry is clamped to 0..16384 so a broken file cannot ask for absurd windows.
struct SkinLayout {
    static constexpr int kMaxPixels = 16384;

    QSize window;
    int32_t transparentColor = 0;
    QRect player;
    QRect list;
    QRect dirup;
    QRect scrollbar;
    int32_t normalColor = 0;
    int32_t overColor = 0;
    int32_t backLabelColor = 0;
    QRect play, stop, progressbar, time, exit, menu;
    int32_t timeLabelColor = 0;
    QPoint foldOut, foldIn;
    QSize foldSize;

    static SkinLayout Read(const IniDocument& ini);
};

// The bitmaps of a package, in the order they are applied.
inline constexpr const char* kSkinBitmaps[] = {
    "skin.bmp",      "skin2.bmp",     "play1.bmp",        "play2.bmp",        "play3.bmp",
    "stop1.bmp",     "stop2.bmp",     "stop3.bmp",        "exit1.bmp",        "exit2.bmp",
    "exit3.bmp",     "menu1.bmp",     "menu2.bmp",        "menu3.bmp",        "scrollbar.bmp",
    "scrubber.bmp",  "file.bmp",      "file0.bmp",        "item.bmp",         "item0.bmp",
    "progbar.bmp",   "progbarfull.bmp", "progbarloaded.bmp", "progbarscrub.bmp", "dirup.bmp",
};

// A whole skin, read and decoded before anything of it is applied, so a package
// that fails leaves the window as it was.
struct SkinPackage {
    QString path;
    SkinLayout layout;
    // The package file's bytes as read.
    QByteArray bytes;
    // By file name, all of kSkinBitmaps but the folded window picture
    // (FoldedWindowPicture). The window picture "skin.bmp" comes keyed
    // (WithKeyTransparent).
    std::map<QString, QImage> bitmaps;
    // The window's outline with the list shown (skin.bmp) and folded in (skin2.bmp).
    QRegion outline, foldedOutline;

    const QImage& Bitmap(const char* name) const { return bitmaps.at(QString::fromLatin1(name)); }

    // Reads the package at `path` straight from the archive (or an unpacked
    // skin folder, packed in memory first): only "skin.ini" and
    // the bitmaps are unpacked, in memory. Members are found as a case-blind file
    // system would find them. `workFolder` is where earlier versions unpacked
    // packages; a folder left there is removed. Errors name the package or
    // member; a window picture whose outline is too complex for the window
    // system is refused.
    static SkinPackage Load(const QString& path, const QString& workFolder);
};

// The folded window picture "skin2.bmp" (or its sharp twin), keyed, made when
// the window first folds from the bytes of a package that loaded
// (SkinPackage::bytes), never from the file again; `key` is the package's
// colour key. Null when the package has no such picture.
QImage FoldedWindowPicture(const QByteArray& package, QRgb key, bool sharp = false);

// A package may carry a finer drawing of any bitmap, "name@2x.bmp" beside
// "name.bmp", twice its size each way, for screens with more device pixels
// than logical ones. Players that know nothing of them never read them.
QString SharpName(const QString& bitmap);

// The sharp twins of the package's bitmaps (all but the folded window
// picture), by the plain bitmap's name, keyed (WithKeyTransparent). A
// twin that is damaged or not exactly twice its plain bitmap is left out: the
// plain one, scaled smoothly, stands in for it. Read only for screens that use
// them, so a plain screen pays nothing for them.
std::map<QString, QImage> ReadSharpBitmaps(const SkinPackage& package);

// The files of an unpacked skin folder as package members: its regular files
// at the top level, hidden ones and editors' backups ("~") left out, within
// the limits a package has. Raises an error naming the folder.
std::vector<ZipMember> SkinFolderMembers(const QString& folder);
