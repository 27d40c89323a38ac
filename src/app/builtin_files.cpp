#include "app/builtin_files.h"

#include <cstddef>

namespace {

#define TVR_BUILTIN(symbol)                                  \
    extern "C" const char symbol##_begin[], symbol##_end[]; \
    BuiltInFile symbol##_file(const char* name) {           \
        return {QString::fromLatin1(name),                  \
                QByteArray::fromRawData(symbol##_begin, qsizetype(symbol##_end - symbol##_begin))}; \
    }

#ifdef TVR_HAVE_BUILTIN_SKINS
TVR_BUILTIN(tvr_skin_default)
TVR_BUILTIN(tvr_skin_metal)
#endif
#ifdef TVR_HAVE_DEMO
TVR_BUILTIN(tvr_demo_card)
TVR_BUILTIN(tvr_demo_mandelbrot)
TVR_BUILTIN(tvr_demo_life)
TVR_BUILTIN(tvr_demo_list)
#endif

}  // namespace

std::vector<BuiltInFile> BuiltInSkins() {
#ifdef TVR_HAVE_BUILTIN_SKINS
    return {tvr_skin_default_file("default.tsz"), tvr_skin_metal_file("metal.tsz")};
#else
    return {};
#endif
}

std::vector<BuiltInFile> BuiltInDemoFiles() {
#ifdef TVR_HAVE_DEMO
    return {tvr_demo_card_file("test-card.flv"), tvr_demo_mandelbrot_file("mandelbrot.mp4"),
            tvr_demo_life_file("life.webm"), tvr_demo_list_file("demo.tvr")};
#else
    return {};
#endif
}
