#include "skin/skin_package.h"

#include "platform/app_error.h"
#include "formats/zip_package.h"
#include "playlist/ini_file.h"
#include "formats/bmp_reader.h"
#include "skin/window_outline.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QString DamagedMessage(const QString& shown, const char* name) {
    return QStringLiteral("The skin %1 cannot be used: \"%2\" is damaged.").arg(shown, name);
}

bool IsPackageMember(const QString& name) {
    const QString lower = name.toLower();
    return lower == QLatin1String("skin.ini") ||
           std::any_of(std::begin(kSkinBitmaps), std::end(kSkinBitmaps),
                       [&](const char* bitmap) { return lower == QLatin1String(bitmap); });
}

// The package bitmap `name` is the sharp twin of, or nothing.
const char* PlainOfTwin(const QString& name) {
    const QLatin1String suffix("@2x.bmp");
    if (!name.endsWith(suffix, Qt::CaseInsensitive)) return nullptr;
    const QString plain = name.left(name.size() - suffix.size()).toLower() + QLatin1String(".bmp");
    const auto found = std::find_if(std::begin(kSkinBitmaps), std::end(kSkinBitmaps),
                                    [&](const char* bitmap) { return plain == QLatin1String(bitmap); });
    return found == std::end(kSkinBitmaps) ? nullptr : *found;
}

QImage DecodeSharp(ByteStream& bmp, QSize plainSize, QRgb key) {
    // Every twin comes keyed: a part cut from the window picture carries the
    // key where the outline passes, and the finer drawing's edge does not fall
    // on the plain outline's pixels.
    QImage image;
    if (!DecodeKeyed(bmp, key, &image) || image.size() != plainSize * 2) return QImage();
    return image;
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

SkinPackage SkinPackage::Load(const QString& path, const QString& workFolder) {
    const QString shown = QFileInfo(path).fileName();
    if (QFileInfo::exists(workFolder)) QDir(workFolder).removeRecursively();

    SkinPackage package;
    package.path = path;
    // A folder is packed as it stands, stored, not deflated: one reading path
    // for both, and a quick one for a skin being edited.
    package.bytes = QFileInfo(path).isDir() ? WriteZipArchive(SkinFolderMembers(path), false) : ReadPackageFile(path);
    std::map<QString, QByteArray> members;  // by lower-case name
    // The twins are only noted: they are read when a screen draws them.
    const auto wanted = [&package](const QString& name) {
        if (const char* plain = PlainOfTwin(name)) package.sharpMembers.emplace(QString::fromLatin1(plain), name);
        return IsPackageMember(name);
    };
    for (ZipMember& m : ReadZipMembers(package.bytes, shown, {}, wanted))
        members.emplace(m.name.toLower(), std::move(m.data));

    const auto ini = members.find(QStringLiteral("skin.ini"));
    package.layout = SkinLayout::Read(IniDocument(ini == members.end() ? QByteArray() : ini->second));
    const QRgb key = SkinColor(package.layout.transparentColor).rgb();
    for (const char* name : kSkinBitmaps) {
        const auto member = members.find(QString::fromLatin1(name));
        if (member == members.end())
            throw AppError(QStringLiteral("The skin %1 cannot be used: \"%2\" is missing.").arg(shown, name));
        const bool window = std::strcmp(name, "skin.bmp") == 0;
        const bool folded = std::strcmp(name, "skin2.bmp") == 0;
        // The window pictures are keyed as they are decoded.
        QImage image;
        if (!((window || folded) ? DecodeKeyed(member->second, key, &image) : DecodeBmp(member->second, &image)))
            throw AppError(DamagedMessage(shown, name));
        member->second = QByteArray();  // a member's bytes go once its picture is made
        if (window || folded) {
            std::optional<QRegion> outline = ComputeOutline(image);
            if (!outline)
                throw AppError(QStringLiteral("The skin %1 cannot be used: its outline is too complex.").arg(shown));
            (window ? package.outline : package.foldedOutline) = std::move(*outline);
        }
        // The folded picture is let go once its outline is taken: it is made
        // again when the window first folds, and a window that never folds
        // does not carry it.
        if (!folded) package.bitmaps.emplace(QString::fromLatin1(name), std::move(image));
    }
    return package;
}

QImage FoldedWindowPicture(const QByteArray& package, QRgb key) {
    QImage picture;
    for (const ZipMember& m : ReadZipMembers(package, QString(), {}, [](const QString& member) {
             return member.compare(QLatin1String("skin2.bmp"), Qt::CaseInsensitive) == 0;
         }))
        DecodeKeyed(m.data, key, &picture);
    return picture;
}

QString SharpName(const QString& bitmap) {
    QString name = bitmap;
    return name.insert(name.lastIndexOf('.'), QLatin1String("@2x"));
}

QImage SharpTwinReader::Read(const QString& member, QSize plainSize) {
    if (unreadable_) return QImage();
    try {
        if (!archive_) archive_ = std::make_unique<ZipReader>(package_, QString());
        // Unpacked as it is decoded: the finer window picture is megabytes.
        if (const std::unique_ptr<ByteStream> bmp = archive_->Open(member)) return DecodeSharp(*bmp, plainSize, key_);
    } catch (const AppError&) {
        // The plain picture is there; without its twin it is scaled. An
        // archive that does not open does not open for the next twin either.
        unreadable_ = archive_ == nullptr;
    }
    return QImage();
}

std::map<QString, QImage> ReadSharpBitmaps(const SkinPackage& package) {
    SharpTwinReader reader(package.bytes, SkinColor(package.layout.transparentColor).rgb());
    std::map<QString, QImage> sharp;
    for (const auto& [plain, twin] : package.sharpMembers) {
        const auto bitmap = package.bitmaps.find(plain);
        if (bitmap == package.bitmaps.end()) continue;
        QImage image = reader.Read(twin, bitmap->second.size());
        if (!image.isNull()) sharp.emplace(plain, std::move(image));
    }
    return sharp;
}

std::vector<ZipMember> SkinFolderMembers(const QString& folder) {
    const QString shown = QDir(folder).dirName();
    const ZipLimits limits;
    std::vector<ZipMember> members;
    qint64 total = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.fileName().endsWith('~')) continue;
        if (int(members.size()) == limits.maxMembers)
            throw AppError(QStringLiteral("The skin folder %1 holds more than %2 files.").arg(shown).arg(limits.maxMembers));
        total += file.size();
        if (total > limits.maxTotalBytes) throw AppError(QStringLiteral("The skin folder %1 is too large.").arg(shown));
        QFile reader(file.filePath());
        if (!reader.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("\"%1\" in the skin folder %2 cannot be read.").arg(file.fileName(), shown));
        members.push_back({file.fileName(), reader.readAll()});
    }
    return members;
}
