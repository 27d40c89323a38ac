// Opening and saving a list full to the limit at every level (about 1.6 MB),
// against the floor (read the bytes, count the lines), QSettings reading every
// key, and writing the same bytes through QSaveFile.
#include "playlist/list_model.h"
#include "support/big_list.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* folder = nullptr;

QString ListPath() { return folder->path() + "/big.tvr"; }

void Floor(benchmark::State& state) {
    for (auto _ : state) {
        QFile f(ListPath());
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), '\n'));
    }
}

void OpenList(benchmark::State& state) {
    ListModel m;
    for (auto _ : state) {
        // A fresh model each time: nothing parsed is kept between runs.
        ListModel fresh;
        fresh.OpenList(ListPath());
        benchmark::DoNotOptimize(fresh.ItemCount());
        if (fresh.CategoryCount() != ListModel::kMaxEntries || fresh.ItemCount() != ListModel::kMaxEntries)
            state.SkipWithError("list not read whole");
    }
}

void QSettingsEveryKey(benchmark::State& state) {
    for (auto _ : state) {
        QSettings s(ListPath(), QSettings::IniFormat);
        int n = 0;
        for (const QString& key : s.allKeys()) n += s.value(key).toString().size();
        benchmark::DoNotOptimize(n);
    }
}

void Save(benchmark::State& state) {
    ListModel m;
    m.OpenList(ListPath());
    for (auto _ : state) m.SaveList();
}

void SaveFileSameBytes(benchmark::State& state) {
    QFile f(ListPath());
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    const QString target = folder->path() + "/copy.tvr";
    for (auto _ : state) {
        QSaveFile out(target);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.commit();
    }
}

}  // namespace

BENCHMARK(Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenList)->Unit(benchmark::kMillisecond);
BENCHMARK(QSettingsEveryKey)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Save)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFileSameBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    folder = &dir;
    WriteBigList(ListPath());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
