// Showing the item level and one wheel step on a list full to the limit, against
// opening that list, in one run.
#include "app/runtime_pieces.h"
#include "browser/list_browser.h"
#include "support/big_list.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* folder = nullptr;
QString ListPath() { return folder->path() + "/big.tvr"; }

// A window with the metal skin, its rows built, showing the items of one
// sub-category (20 of them, more than the rows).
struct Browsing {
    QWidget window;
    SkinParts parts{&window};
    SkinLoader skin{parts};
    ListModel model;
    ListBrowser browser{model, parts, skin};

    Browsing() {
        skin.LoadSkin(folder->path() + "/skins/metal.tsz", folder->path() + "/skins/~tmp");
        model.SetListPath(ListPath());
        browser.rowCount = ListBrowser::RowCountFor(parts.Main->height(), parts.file->Image().height());
        browser.BuildRows();
        model.selectedTitle = 7;
        model.currentLevel = ListLevel::Items;
        browser.ShowLevel();
    }
};

void OpenList(benchmark::State& state) {
    for (auto _ : state) {
        ListModel model;
        model.OpenList(ListPath());
        benchmark::DoNotOptimize(model.ItemCount());
    }
}

void ShowItemLevel(benchmark::State& state) {
    Browsing b;
    for (auto _ : state) {
        // A level is always read from the file afresh; the file is touched so the
        // reader cannot keep what it parsed before.
        state.PauseTiming();
        b.model.SetListPath(ListPath());
        state.ResumeTiming();
        b.browser.ShowLevel();
    }
    if (b.browser.entryCount != 20) state.SkipWithError("item level not shown");
}

void WheelStep(benchmark::State& state) {
    Browsing b;
    int direction = -1;
    for (auto _ : state) {
        if (b.browser.firstShown == b.browser.entryCount - b.browser.filledRows) direction = 1;
        if (b.browser.firstShown == 0) direction = -1;
        b.browser.WheelStep(direction);
    }
}

}  // namespace

BENCHMARK(OpenList)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowItemLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(WheelStep)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QTemporaryDir dir;
    folder = &dir;
    return RunWidgetBenchmarks(argc, argv, [&] {
        WriteBuiltInSkins(dir.path() + "/skins/");
        WriteBigList(ListPath());
    });
}
