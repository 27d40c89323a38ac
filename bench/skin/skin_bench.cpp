// Applying the built-in metal skin, against the floor of reading its members with
// libzip and decoding its bitmaps with QImage alone.
#include "app/runtime_pieces.h"
#include "formats/zip_package.h"
#include "skin/skin_loader.h"
#include "support/big_list.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* folder = nullptr;

QString Metal() { return folder->path() + "/skins/metal.tsz"; }

void Floor(benchmark::State& state) {
    for (auto _ : state) {
        int pixels = 0;
        for (const ZipMember& m : ReadZipMembers(Metal())) {
            if (!m.name.endsWith(".bmp")) continue;
            QBuffer buffer;
            buffer.setData(m.data);
            buffer.open(QIODevice::ReadOnly);
            pixels += QImageReader(&buffer, "BMP").read().width();
        }
        benchmark::DoNotOptimize(pixels);
    }
}

void LoadSkin(benchmark::State& state) {
    QWidget window;
    SkinParts parts(&window);
    SkinLoader loader(parts);
    for (auto _ : state) loader.LoadSkin(Metal(), folder->path() + "/skins/~tmp");
    if (window.size() != QSize(615, 431)) state.SkipWithError("metal skin not applied");
}

}  // namespace

BENCHMARK(Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadSkin)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QTemporaryDir dir;
    folder = &dir;
    return RunWidgetBenchmarks(argc, argv, [&] {
        WriteBuiltInSkins(dir.path() + "/skins/");
    });
}
