#include "support/big_list.h"

#include "playlist/list_model.h"

void WriteBigList(const QString& path) {
    ListModel m;
    m.SetListPath(path);
    for (int i = 0; i < ListModel::kMaxEntries; ++i) {
        m.mainNames << QString("Category number %1").arg(i);
        m.titleNames << QString("Sub-category %1").arg(i);
        m.titleMainIds << QString::number(i % 100);
        m.itemNames << QString("Item title %1").arg(i);
        m.itemTitleIds << QString::number(i % 500);
        m.itemUrls << QString("http://www.example.com/watch?v=%1abcdef").arg(i);
    }
    m.titleNames << QString();
    m.titleMainIds << QString();
    m.itemNames << QString();
    m.itemTitleIds << "-1";
    m.itemUrls << QString();
    m.SaveList();
}

#include <QApplication>
#include <benchmark/benchmark.h>

int RunWidgetBenchmarks(int argc, char** argv, const std::function<void()>& setup,
                        const std::function<void()>& teardown) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (teardown) teardown();
    return 0;
}
