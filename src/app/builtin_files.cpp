#include "app/builtin_files.h"

#include <QResource>

// The build stores these resources uncompressed: the bytes are the program's own.
QByteArray BuiltInFile::Bytes() const { return QResource(resource).uncompressedData(); }

// The files are named here rather than listed from their resource folder: a
// listing looks at each file's data, and that alone brings its pages in.
std::vector<BuiltInFile> BuiltInSkins() {
#ifdef TVR_HAVE_BUILTIN_SKINS
    return {{"default.tsz", ":/builtin/skins/default.tsz"}, {"metal.tsz", ":/builtin/skins/metal.tsz"}};
#else
    return {};
#endif
}

std::vector<BuiltInFile> BuiltInDemoFiles() {
#ifdef TVR_HAVE_DEMO
    return {{"test-card.flv", ":/builtin/demo/test-card.flv"}, {"mandelbrot.mp4", ":/builtin/demo/mandelbrot.mp4"},
            {"life.webm", ":/builtin/demo/life.webm"}, {"demo.tvr", ":/builtin/demo/demo.tvr"}};
#else
    return {};
#endif
}
