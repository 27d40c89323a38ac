// Draws the built-in skin packages and the document icons:
//   make_builtin_skins <output folder>
// writes skins/default.tsz, skins/metal.tsz, icons/list.png and icons/skin.png
// there, the icons again at the icon theme's smaller sizes
// (icons/list-<size>.png, icons/skin-<size>.png), and preview pictures of both
// skins beside the packages.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <exception>

#include "document_icons.h"
#include "preview.h"
#include "skins.h"

namespace {

bool Save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "make_builtin_skins: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // text needs the font database
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_builtin_skins <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath("skins") || !out.mkpath("icons")) {
        std::fprintf(stderr, "make_builtin_skins: cannot create folders in %s\n", argv[1]);
        return 1;
    }
    try {
        for (const auto& skin : {MakeDefaultSkin(), MakeMetalSkin()}) {
            const QString name = skin->Layout().name;
            const QString error = WriteZip(out.filePath("skins/" + name + ".tsz"), skin->Members());
            if (!error.isEmpty()) {
                std::fprintf(stderr, "make_builtin_skins: %s\n", qPrintable(error));
                return 1;
            }
            if (!Save(PreviewWindow(*skin, false), out.filePath("skins/preview-" + name + ".png")) ||
                !Save(PreviewWindow(*skin, true), out.filePath("skins/preview-" + name + "-folded.png")) ||
                !Save(PreviewParts(*skin), out.filePath("skins/preview-" + name + "-parts.png")))
                return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_builtin_skins: %s\n", e.what());
        return 1;
    }
    const QImage list = ListIcon(), skin = SkinIcon();
    if (!Save(list, out.filePath("icons/list.png")) || !Save(skin, out.filePath("icons/skin.png"))) return 1;
    // The icon theme's smaller sizes, so that no desktop scales them itself.
    for (const int size : kDocumentIconSizes)
        if (!Save(list.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                  out.filePath(QStringLiteral("icons/list-%1.png").arg(size))) ||
            !Save(skin.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                  out.filePath(QStringLiteral("icons/skin-%1.png").arg(size))))
            return 1;
    return 0;
}
