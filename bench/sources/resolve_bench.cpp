// Resolving a YouTube page against the bare fetch of the same page, both from a
// local server in the same run: the difference is the resolver's own work.
#include "fixture_server.h"
#include "net/http_client.h"
#include "sources/service_settings.h"
#include "sources/site_recipes.h"
#include "sources/url_escaping.h"
#include "sources/video_resolver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>

namespace {

struct Setup {
    Setup() : resolver(client, settings) {
        // 200 KB of page before the player's arguments, as on a real watch page.
        QByteArray page = "<html><head><title>clip</title></head><body>\n";
        while (page.size() < 200 * 1024) page += "<div class=\"related\"><a href=\"/watch?v=zzzzzzzzzzz\">x</a></div>\n";
        page += "<script>var fullscreenUrl = '/watch_fullscreen?fs=1&v=abc12' + '&t=OEgsToPDskK&hl=en';</script>";
        page += "</body></html>";
        server.Route("/youtube/watch?v=abc12", FixtureServer::Response{.body = page});
        settings.youtubeVideoHost = "videos.test";
        address = server.Url("/youtube/watch?v=abc12");
    }
    FixtureServer server;
    HttpClient client;
    ServiceSettings settings;
    VideoResolver resolver;
    QString address;
};

Setup* setup;

// Both in turn in each iteration, so that load on the machine hits them alike;
// "ratio" is resolve time over bare fetch time.
void BM_ResolveOverBareGet(benchmark::State& state) {
    qint64 getNs = 0;
    qint64 resolveNs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        benchmark::DoNotOptimize(QCoro::waitFor(setup->client.Get(setup->address, std::make_shared<RequestCancel>())).body);
        getNs += clock.nsecsElapsed();
        clock.start();
        benchmark::DoNotOptimize(QCoro::waitFor(setup->resolver.ResolveVideoAddress(setup->address, std::make_shared<RequestCancel>())));
        resolveNs += clock.nsecsElapsed();
    }
    state.counters["get_us"] = benchmark::Counter(getNs / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["resolve_us"] = benchmark::Counter(resolveNs / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = getNs ? double(resolveNs) / double(getNs) : 0.0;
}
BENCHMARK(BM_ResolveOverBareGet)->Unit(benchmark::kMicrosecond);

// The resolver's own work alone: the recipes over the page already fetched.
void BM_RecipesOnly(benchmark::State& state) {
    const QByteArray page = QCoro::waitFor(setup->client.Get(setup->address, std::make_shared<RequestCancel>())).body;
    for (auto _ : state) {
        RecipeRun run(setup->settings, setup->address.toUtf8());
        run.page = page;
        QCoro::waitFor(ApplySiteRecipes(run));
        benchmark::DoNotOptimize(DecodeForPlayer(run.address));
    }
}
BENCHMARK(BM_RecipesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Setup s;
    setup = &s;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
