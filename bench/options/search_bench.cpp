// A search answered by a local server with 2,000 results (about 400 KB), from the
// click to the rows on screen, against the bare fetch of the same answer in the
// same run: the difference is the page's own work (scratch file, scanning, rows).
#include "list_fixture.h"
#include "support/big_list.h"
#include "support/search_answer.h"
#include "fixture_server.h"
#include "options/checkable_rows.h"
#include "options/page_action.h"
#include "options/search_page.h"
#include "sources/video_search.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QListView>
#include <QXmlStreamReader>
#include <QLineEdit>
#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>

namespace {

struct Setup {
    Setup() : fixture(MakeList(2, 2, 0)), page(fixture.host) {
        const QByteArray answer = SearchAnswer(2000);
        bytes = answer.size();
        server.Route("/s/search.php?site=google&string=many", FixtureServer::Response{.contentType = "text/xml", .body = answer});
        fixture.host.services.searchServiceBase = server.Url("/s");
        address = server.Url("/s/search.php?site=google&string=many");
        page.searchText->setText("many");
        page.searchService->setCurrentIndex(1);
        page.resize(399, 328);
        page.show();
    }
    FixtureServer server;
    ListFixture fixture;
    SearchPage page;
    QString address;
    qsizetype bytes = 0;
};

Setup* setup;

QByteArray BareGet() {
    return QCoro::waitFor(setup->fixture.host.http.Get(setup->address, std::make_shared<RequestCancel>())).body;
}

// Both in turn in each iteration, so that load on the machine hits them alike;
// "ratio" is search time over bare fetch time.
void BM_SearchOverBareGet(benchmark::State& state) {
    qint64 getNs = 0, searchNs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        benchmark::DoNotOptimize(BareGet());
        getNs += clock.nsecsElapsed();
        // The search opens a connection of its own (the page lets go of it after
        // each answer): the bare fetch must not leave it one ready.
        setup->fixture.host.http.Disconnect();
        clock.start();
        QCoro::waitFor(setup->page.Search());
        setup->page.searchResults->repaint();
        searchNs += clock.nsecsElapsed();
        if (setup->page.resultRows->rowCount() != 2000) state.SkipWithError("rows missing");
    }
    state.counters["answer_kb"] = double(setup->bytes) / 1024.0;
    state.counters["get_us"] = benchmark::Counter(getNs / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["search_us"] = benchmark::Counter(searchNs / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = getNs ? double(searchNs) / double(getNs) : 0.0;
}
BENCHMARK(BM_SearchOverBareGet)->Unit(benchmark::kMicrosecond);

// The page's work in parts: the scratch file, and reading it back.
void BM_WriteScratchFile(benchmark::State& state) {
    const QByteArray answer = BareGet();
    const QString path = ScratchFilePath(setup->fixture.host.programDir);
    for (auto _ : state) WriteWholeFile(path, answer);
}
BENCHMARK(BM_WriteScratchFile)->Unit(benchmark::kMicrosecond);

// Reading the results from the answer in memory: the scanning alone.
void BM_ScanResults(benchmark::State& state) {
    const QByteArray answer = BareGet();
    for (auto _ : state) {
        const SearchResults results = ReadSearchResults(answer, SearchService::GoogleVideo, QString());
        if (results.titles.size() != 2000) state.SkipWithError("results missing");
    }
}
BENCHMARK(BM_ScanResults)->Unit(benchmark::kMicrosecond);

// The bare fetch alone, the measure the reading is held against.
void BM_BareGet(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BareGet());
}
BENCHMARK(BM_BareGet)->Unit(benchmark::kMicrosecond);

// The XML reader alone over the same bytes: what the scanner builds on.
void BM_BareXmlReader(benchmark::State& state) {
    const QByteArray answer = BareGet();
    for (auto _ : state) {
        QXmlStreamReader reader(answer);
        while (!reader.atEnd()) reader.readNext();
    }
}
BENCHMARK(BM_BareXmlReader)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<Setup> owner;
    return RunWidgetBenchmarks(
        argc, argv,
        [&] {
            owner = std::make_unique<Setup>();
            setup = owner.get();
        },
        [&] { owner.reset(); });
}
