#pragma once

#include "formats/zip_package.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <map>
#include <memory>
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
    // The sharp twins the package holds (SharpName), found while it was read
    // but neither unpacked nor decoded: by the plain bitmap's name (as in
    // kSkinBitmaps), the twin's name as stored.
    std::map<QString, QString> sharpMembers;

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

// The folded window picture "skin2.bmp", keyed, made when the window first
// folds from the bytes of a package that loaded (SkinPackage::bytes), never
// from the file again; `key` is the package's colour key. Null when the
// package has no such picture. Its sharp twin is read as the others are
// (SharpTwinReader).
QImage FoldedWindowPicture(const QByteArray& package, QRgb key);

// A package may carry a finer drawing of any bitmap, "name@2x.bmp" beside
// "name.bmp", twice its size each way, for screens with more device pixels
// than logical ones. Players that know nothing of them never read them.
QString SharpName(const QString& bitmap);

// The sharp twins of one package (SkinPackage::bytes, sharpMembers), each
// read when a screen first draws it, so a plain screen pays nothing for them;
// the package is opened once, on the first read. Used on one thread.
class SharpTwinReader {
public:
    SharpTwinReader(const QByteArray& package, QRgb key) : package_(package), key_(key) {}

    // The twin stored as `member` of a bitmap of `plainSize`, keyed with the
    // package's colour key (WithKeyTransparent). Null when it is damaged or
    // not exactly twice the plain bitmap: the plain one, scaled smoothly,
    // stands in for it.
    QImage Read(const QString& member, QSize plainSize);

private:
    QByteArray package_;
    QRgb key_;
    std::unique_ptr<ZipReader> archive_;
    bool unreadable_ = false;
};

// Every sharp twin of the package's bitmaps (all but the folded window
// picture) at once, by the plain bitmap's name, as SharpTwinReader reads
// them; those it finds damaged or of the wrong size are left out.
std::map<QString, QImage> ReadSharpBitmaps(const SkinPackage& package);

// The files of an unpacked skin folder as package members: its regular files
// at the top level, hidden ones and editors' backups ("~") left out, within
// the limits a package has. Raises an error naming the folder.
std::vector<ZipMember> SkinFolderMembers(const QString& folder);
