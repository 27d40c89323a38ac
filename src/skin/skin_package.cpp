#include "skin/skin_package.h"

#include "skin/plain_bmp.h"

#include "platform/app_error.h"
#include "platform/zip_package.h"
#include "playlist/ini_file.h"
#include "skin/window_outline.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <vector>

QColor SkinColor(int32_t value) {
    const uint32_t v = uint32_t(value);
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

namespace {

int Clamp(int v) { return std::clamp(v, 0, SkinLayout::kMaxPixels); }

QRect ReadRect(const IniDocument& doc, const char* section, const char* left, const char* top, const char* width,
               const char* height) {
    return QRect(Clamp(doc.ReadInteger(section, left, 0)), Clamp(doc.ReadInteger(section, top, 0)),
                 Clamp(doc.ReadInteger(section, width, 0)), Clamp(doc.ReadInteger(section, height, 0)));
}

QRect ReadRect(const IniDocument& doc, const char* section) {
    return ReadRect(doc, section, "left", "top", "width", "height");
}

// |v| without the overflow std::abs has for the smallest int32.
uint64_t Magnitude(int32_t v) { return v < 0 ? uint64_t(-int64_t(v)) : uint64_t(v); }

// The geometry a BMP header declares.
struct BmpHeader {
    uint64_t width = 0, height = 0;
    uint64_t bitsPerPixel = 0;
    uint32_t compression = 0;
};

// Reads the header of the two layouts in use: the old 12-byte core header
// (16-bit sizes, never compressed) and the 40-byte one and its longer successors.
bool ReadBmpHeader(const QByteArray& bytes, BmpHeader* header) {
    const uint32_t headerSize = LittleEndianAt<uint32_t>(bytes, 14);
    if (headerSize == 12) {
        header->width = LittleEndianAt<uint16_t>(bytes, 18);
        header->height = LittleEndianAt<uint16_t>(bytes, 20);
        header->bitsPerPixel = LittleEndianAt<uint16_t>(bytes, 24);
        return true;
    }
    if (headerSize < 40 || bytes.size() < 54) return false;
    header->width = Magnitude(int32_t(LittleEndianAt<uint32_t>(bytes, 18)));
    header->height = Magnitude(int32_t(LittleEndianAt<uint32_t>(bytes, 22)));
    header->bitsPerPixel = LittleEndianAt<uint16_t>(bytes, 28);
    header->compression = LittleEndianAt<uint32_t>(bytes, 30);
    return true;
}

QString DamagedMessage(const QString& shown, const char* name) {
    return QStringLiteral("The skin %1 cannot be used: \"%2\" is damaged.").arg(shown, name);
}

// The outline of a window picture, refused when the window system could not take
// it. A plain picture is read row by row in place; no picture is made for it.
QRegion BoundedOutline(const QByteArray& bytes, QRgb key, const QString& shown, const char* name) {
    std::optional<QRegion> outline;
    if (const std::optional<PlainBmp> bmp = ReadPlainBmp(bytes)) {
        std::vector<QRgb> row(size_t(bmp->width));
        outline = ComputeOutline(
            QSize(bmp->width, bmp->height),
            [&](int y) {
                const uchar* in = bmp->Row(y);
                for (QRgb& pixel : row) pixel = qRgb(in[2], in[1], in[0]), in += 3;
                return row.data();
            },
            key);
    } else {
        QImage picture;
        if (!DecodeBmp(bytes, &picture)) throw AppError(DamagedMessage(shown, name));
        outline = ComputeOutline(picture, key);
    }
    if (!outline)
        throw AppError(QStringLiteral("The skin %1 cannot be used: its outline is too complex.").arg(shown));
    return std::move(*outline);
}

// A window picture in its keyed form.
bool DecodeKeyed(const QByteArray& bytes, QRgb key, QImage* picture) {
    if (DecodePlainBmpKeyed(bytes, key, picture)) return true;
    if (!DecodeBmp(bytes, picture)) return false;
    *picture = WithKeyTransparent(*picture, key);
    return true;
}

bool IsPackageMember(const QString& name) {
    const QString lower = name.toLower();
    return lower == QLatin1String("skin.ini") ||
           std::any_of(std::begin(kSkinBitmaps), std::end(kSkinBitmaps),
                       [&](const char* bitmap) { return lower == QLatin1String(bitmap); });
}

}  // namespace

SkinLayout SkinLayout::Read(const IniDocument& ini) {
    const IniDocument* doc = &ini;
    SkinLayout l;
    l.window = QSize(Clamp(doc->ReadInteger("main", "width", 0)), Clamp(doc->ReadInteger("main", "height", 0)));
    l.transparentColor = doc->ReadInteger("main", "transparantcolor", 0);
    l.player = ReadRect(*doc, "player");
    l.list = ReadRect(*doc, "list");
    l.dirup = ReadRect(*doc, "list", "dirupleft", "diruptop", "dirupwidth", "dirupheight");
    l.scrollbar = ReadRect(*doc, "list", "scrollbarleft", "scrollbartop", "scrollbarwidth", "scrollbarheight");
    l.normalColor = doc->ReadInteger("list", "normalcolor", 0);
    l.overColor = doc->ReadInteger("list", "overcolor", 0);
    l.backLabelColor = doc->ReadInteger("list", "backlabelcolor", 0);
    l.play = ReadRect(*doc, "play");
    l.stop = ReadRect(*doc, "stop");
    l.progressbar = ReadRect(*doc, "progressbar");
    l.time = ReadRect(*doc, "time");
    l.timeLabelColor = doc->ReadInteger("time", "labelcolor", 0);
    l.exit = ReadRect(*doc, "exit");
    l.menu = ReadRect(*doc, "menu");
    l.foldOut = QPoint(Clamp(doc->ReadInteger("foldlist", "outleft", 0)), Clamp(doc->ReadInteger("foldlist", "outtop", 0)));
    l.foldIn = QPoint(Clamp(doc->ReadInteger("foldlist", "inleft", 0)), Clamp(doc->ReadInteger("foldlist", "intop", 0)));
    l.foldSize = QSize(Clamp(doc->ReadInteger("foldlist", "width", 0)), Clamp(doc->ReadInteger("foldlist", "height", 0)));
    return l;
}

bool DecodeBmp(const QByteArray& bytes, QImage* image) {
    // File header (14 bytes) and at least the size fields of the info header.
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    BmpHeader header;
    if (!ReadBmpHeader(bytes, &header)) return false;
    if (header.width == 0 || header.height == 0 || header.width > uint64_t(kMaxBitmapSide) ||
        header.height > uint64_t(kMaxBitmapSide))
        return false;
    // Uncompressed pixels must all be there: rows padded to four bytes. With the
    // sides bounded above, none of this can overflow 64 bits.
    if (header.compression == 0 || header.compression == 3) {
        const uint64_t stride = (header.width * header.bitsPerPixel + 31) / 32 * 4;
        const uint64_t end = uint64_t(LittleEndianAt<uint32_t>(bytes, 10)) + stride * header.height;
        if (end > uint64_t(bytes.size())) return false;
    }
    if (DecodePlainBmp(bytes, image)) return true;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    *image = reader.read();
    return !image->isNull() && image->width() <= kMaxBitmapSide && image->height() <= kMaxBitmapSide;
}

SkinPackage SkinPackage::Load(const QString& path, const QString& workFolder) {
    const QString shown = QFileInfo(path).fileName();
    if (QFileInfo::exists(workFolder)) QDir(workFolder).removeRecursively();

    const QByteArray archive = ReadPackageFile(path);
    std::map<QString, QByteArray> members;  // by lower-case name
    for (ZipMember& m : ReadZipMembers(archive, shown, {}, IsPackageMember))
        members.emplace(m.name.toLower(), std::move(m.data));

    SkinPackage package;
    package.path = path;
    const auto ini = members.find(QStringLiteral("skin.ini"));
    package.layout = SkinLayout::Read(IniDocument(ini == members.end() ? QByteArray() : ini->second));
    const QRgb key = SkinColor(package.layout.transparentColor).rgb();
    for (const char* name : kSkinBitmaps) {
        const auto member = members.find(QString::fromLatin1(name));
        if (member == members.end())
            throw AppError(QStringLiteral("The skin %1 cannot be used: \"%2\" is missing.").arg(shown, name));
        const bool folded = std::strcmp(name, "skin2.bmp") == 0;
        const bool window = std::strcmp(name, "skin.bmp") == 0;
        QImage image;
        bool readable;
        if (folded)  // only checked: it is made when first shown
            readable = ReadPlainBmp(member->second) || DecodeBmp(member->second, &image);
        else if (window)
            readable = DecodeKeyed(member->second, key, &image);
        else
            readable = DecodeBmp(member->second, &image);
        if (!readable) throw AppError(DamagedMessage(shown, name));
        if (folded) continue;
        package.bitmaps.emplace(QString::fromLatin1(name), std::move(image));
        // The packed bytes are let go once their picture is made; the window
        // pictures' are read once more below, for their outlines.
        if (!window) member->second = QByteArray();
    }
    package.outline = BoundedOutline(members.at("skin.bmp"), key, shown, "skin.bmp");
    package.foldedOutline = BoundedOutline(members.at("skin2.bmp"), key, shown, "skin2.bmp");
    package.foldedPicture = [archive, key, shown] {
        QImage picture;
        for (const ZipMember& m : ReadZipMembers(archive, shown, {}, [](const QString& name) {
                 return name.compare(QLatin1String("skin2.bmp"), Qt::CaseInsensitive) == 0;
             }))
            DecodeKeyed(m.data, key, &picture);
        return picture;
    };
    return package;
}
