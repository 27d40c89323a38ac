// A skin package of any bytes, or (first byte odd) a single bitmap: members,
// skin.ini and every bitmap decoded with its @2x twin, the outline cut. Failures must be clean
// AppErrors; a decoded bitmap and an outline must stay within their limits.
#include "platform/app_error.h"
#include "scratch.h"
#include "formats/bmp_reader.h"
#include "skin/skin_package.h"
#include "skin/window_outline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    if (data[0] % 2 == 0) {
        const QString path = WriteScratch("skin.tsz", data + 1, size - 1);
        try {
            const SkinPackage package = SkinPackage::Load(path, ScratchFolder() + "/~tmp");
            if (size_t(package.outline.rectCount()) > kMaxOutlineRects) abort();
            // The sharp twins of a package that loaded: each exactly twice its plain picture.
            for (const auto& [name, twin] : ReadSharpBitmaps(package))
                if (twin.size() != package.bitmaps.at(name).size() * 2) abort();
        } catch (const AppError&) {
        }
        return 0;
    }
    // The key comes from the input too, so the outline sees keyed pixels.
    const QRgb key = qRgb(data[1], data[2], data[3]);
    QImage image;
    if (!DecodeBmp(QByteArray(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4)), &image)) return 0;
    if (image.width() > kMaxBitmapSide || image.height() > kMaxBitmapSide) abort();
    if (const auto outline = ComputeOutline(WithKeyTransparent(image, key)); outline && size_t(outline->rectCount()) > kMaxOutlineRects)
        abort();
    return 0;
}
