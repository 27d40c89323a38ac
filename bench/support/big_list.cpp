/*
 * Fills a list model in memory and saves it to disk, and runs benchmarks inside an application
 * that outlives both callbacks.
 */
#include "support/big_list.h"

#include "playlist/list_model.h"

void WriteBigList(const QString& path) {
    ListModel m;
    m.SetListPath(path);
    for (int i = 0; i < ListModel::kMaxEntries; ++i) {
        m.categories.append({QString("Category number %1").arg(i)});
        m.titles.append({QString("Sub-category %1").arg(i), QString::number(i % 100), QString()});
        m.items.append({QString("Item title %1").arg(i), QString("http://www.example.com/watch?v=%1abcdef").arg(i),
                        QString::number(i % 500)});
    }
    // Blank entries end both lists; -1 is outside the 0 to 499 used above.
    m.titles.append(ListTitle());
    m.items.append({QString(), QString(), "-1"});
    m.SaveList();
}

#include <QApplication>
#include <benchmark/benchmark.h>

int RunWidgetBenchmarks(int argc, char** argv, const std::function<void()>& setup,
                        const std::function<void()>& teardown) {
    // Qt picks its platform plugin while QApplication is constructed, so this comes first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Calling an empty std::function, the default here, would throw.
    if (teardown) teardown();
    return 0;
}
