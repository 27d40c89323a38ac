#include "skin/skin_package.h"

#include "skin/plain_bmp.h"

#include "platform/app_error.h"
#include "platform/zip_package.h"
#include "playlist/ini_file.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cstring>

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

uint32_t Le32(const QByteArray& b, int at) {
    uint32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

}  // namespace

SkinLayout SkinLayout::Read(const IniFile& ini) {
    const auto doc = ini.Document();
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
    const uint32_t dataOffset = Le32(bytes, 10);
    const uint32_t headerSize = Le32(bytes, 14);
    if (headerSize >= 40 && bytes.size() >= 54) {
        const int32_t width = int32_t(Le32(bytes, 18));
        const int32_t height = int32_t(Le32(bytes, 22));
        uint16_t bits;
        std::memcpy(&bits, bytes.constData() + 28, 2);
        const uint32_t compression = Le32(bytes, 30);
        // Uncompressed pixels must all be there: rows padded to four bytes.
        if (compression == 0 || compression == 3) {
            const qint64 stride = ((qint64(std::abs(width)) * bits + 31) / 32) * 4;
            if (qint64(dataOffset) + stride * std::abs(qint64(height)) > bytes.size()) return false;
        }
    }
    if (DecodePlainBmp(bytes, image)) return true;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    *image = reader.read();
    return !image->isNull();
}

SkinPackage SkinPackage::Load(const QString& path, const QString& workFolder) {
    const QString shown = QFileInfo(path).fileName();
    QDir(workFolder).removeRecursively();
    QDir().mkpath(workFolder);
    struct Cleanup {
        QString folder;
        ~Cleanup() { QDir(folder).removeRecursively(); }
    } cleanup{workFolder};

    WriteMembers(ReadZipMembers(path), workFolder);

    // Members are found as a case-blind file system would find them.
    std::map<QString, QString> byLowerName;
    for (const QString& file : QDir(workFolder).entryList(QDir::Files | QDir::Hidden))
        byLowerName.emplace(file.toLower(), workFolder + '/' + file);
    const auto member = [&](const QString& name) {
        const auto it = byLowerName.find(name);
        return it == byLowerName.end() ? workFolder + '/' + name : it->second;
    };

    SkinPackage package;
    package.path = path;
    package.layout = SkinLayout::Read(IniFile(member("skin.ini")));
    for (const char* name : kSkinBitmaps) {
        QFile file(member(name));
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("The skin %1 cannot be used: \"%2\" is missing.").arg(shown, name));
        QImage image;
        if (!DecodeBmp(file.readAll(), &image))
            throw AppError(QStringLiteral("The skin %1 cannot be used: \"%2\" is damaged.").arg(shown, name));
        package.bitmaps.emplace(QString::fromLatin1(name), std::move(image));
    }
    return package;
}
