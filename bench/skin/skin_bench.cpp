// Applying the built-in metal skin, against the floor of unpacking its members
// and decoding its bitmaps with QImage alone; and the same skin with its
// sharp "@2x" twins against a copy of it without them. Run it as is for a
// plain screen, and with QT_SCALE_FACTOR=2 (or 1.5) for a scaled one. A load
// only notes the twins; the "AndPaint" lines draw the window once, which on a
// scaled screen unpacks and decodes the twins it shows (and, without twins,
// scales the plain pictures smoothly). ReadAllTwins and ReadWindowTwin time
// the twins alone: all of them, and the window picture's.
#include "app/runtime_pieces.h"
#include "formats/zip_package.h"
#include "skin/skin_loader.h"
#include "support/big_list.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* folder = nullptr;

QString Metal() { return folder->path() + "/skins/metal.tsz"; }
QString MetalWithoutTwins() { return folder->path() + "/plain-metal.tsz"; }

bool IsTwin(const QString& name) { return name.contains("@2x"); }

void Floor(benchmark::State& state) {
    for (auto _ : state) {
        int pixels = 0;
        for (const ZipMember& m : ReadZipMembers(Metal(), {}, [](const QString& name) { return !IsTwin(name); })) {
            if (!m.name.endsWith(".bmp")) continue;
            QBuffer buffer;
            buffer.setData(m.data);
            buffer.open(QIODevice::ReadOnly);
            pixels += QImageReader(&buffer, "BMP").read().width();
        }
        benchmark::DoNotOptimize(pixels);
    }
}

// Loads the package into a window; with `paint`, the window is drawn too,
// which on a scaled screen makes every picture at the screen's pixels.
void Load(benchmark::State& state, const QString& package, bool paint) {
    QWidget window;
    SkinParts parts(&window);
    SkinLoader loader(parts);
    for (auto _ : state) {
        loader.LoadSkin(package, folder->path() + "/skins/~tmp");
        if (paint) benchmark::DoNotOptimize(window.grab());
    }
    if (window.size() != QSize(615, 431)) state.SkipWithError("metal skin not applied");
    state.counters["ratio"] = window.devicePixelRatioF();
}

// The sharp twins alone: all of them, and the window picture's.
void ReadAllTwins(benchmark::State& state) {
    const SkinPackage package = SkinPackage::Load(Metal(), QString());
    for (auto _ : state) benchmark::DoNotOptimize(ReadSharpBitmaps(package));
}
void ReadWindowTwin(benchmark::State& state) {
    const SkinPackage package = SkinPackage::Load(Metal(), QString());
    const QRgb key = SkinColor(package.layout.transparentColor).rgb();
    for (auto _ : state)
        benchmark::DoNotOptimize(SharpTwinReader(package.bytes, key)
                                     .Read(package.sharpMembers.at("skin.bmp"), package.Bitmap("skin.bmp").size()));
}

void LoadSkin(benchmark::State& state) { Load(state, Metal(), false); }
void LoadSkinWithoutTwins(benchmark::State& state) { Load(state, MetalWithoutTwins(), false); }
void LoadSkinAndPaint(benchmark::State& state) { Load(state, Metal(), true); }
void LoadSkinWithoutTwinsAndPaint(benchmark::State& state) { Load(state, MetalWithoutTwins(), true); }

}  // namespace

BENCHMARK(Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadSkin)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadSkinWithoutTwins)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadSkinAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadSkinWithoutTwinsAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAllTwins)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadWindowTwin)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QTemporaryDir dir;
    folder = &dir;
    return RunWidgetBenchmarks(argc, argv, [&] {
        WriteBuiltInSkins(dir.path() + "/skins/");
        // The metal skin as a package made before twins existed.
        std::vector<ZipMember> plain = ReadZipMembers(Metal(), {}, [](const QString& name) { return !IsTwin(name); });
        QFile copy(MetalWithoutTwins());
        if (!copy.open(QIODevice::WriteOnly) || copy.write(WriteZipArchive(plain)) < 0) qFatal("cannot write the copy");
    });
}
