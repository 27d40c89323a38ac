// How soon a page out of reach is said, with the real yt-dlp present: for a
// 404, a refused connection, a gzip bomb and a 50 MB page, the time from the
// play's request to its sentence, less the player's own fetch of the page (so:
// the time after the page's answer), against the baseline of the same run:
// yt-dlp run on that page until it gives up (what a play waited for before).
//   bench_page_failure [runs] [address of a 50 MB page served elsewhere]
#include "fixture_server.h"
#include "net/http_client.h"
#include "platform/app_error.h"
#include "sources/service_settings.h"
#include "sources/video_resolver.h"
#include "sources/yt_dlp.h"
#include "support/gzip_of_zeros.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Runs the event loop (the loopback server lives in it) until `task` has ended.
template <typename T>
double MsUntilDone(QCoro::Task<T> task, QString* outcome) {
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    auto watch = [&]() -> QCoro::Task<> {
        try {
            co_await task;
            *outcome = "no failure";
        } catch (const AppError& e) {
            *outcome = e.Message();
        } catch (const std::exception& e) {
            *outcome = e.what();
        }
        done = true;
    };
    QCoro::Task<> watching = watch();
    QTimer beat;
    beat.start(5);
    while (!done && clock.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return clock.nsecsElapsed() / 1e6;
}

// The pages on a thread of their own, as a server elsewhere would be: yt-dlp
// and the player's own fetch read them at the same time.
class ThreadedServer {
public:
    ThreadedServer() {
        thread_.start();
        anchor_.moveToThread(&thread_);
        QMetaObject::invokeMethod(&anchor_, [this] { server_ = new FixtureServer; }, Qt::BlockingQueuedConnection);
    }
    ~ThreadedServer() {
        QMetaObject::invokeMethod(&anchor_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    void Route(const QByteArray& target, const FixtureServer::Response& response) {
        QMetaObject::invokeMethod(&anchor_, [=, this] { server_->Route(target, response); },
                                  Qt::BlockingQueuedConnection);
    }
    QString Url(const QString& target) const { return server_->Url(target); }

private:
    QThread thread_;
    QObject anchor_;
    FixtureServer* server_ = nullptr;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    if (YtDlpProgram().isEmpty()) {
        std::fprintf(stderr, "bench_page_failure: yt-dlp is not installed\n");
        return 1;
    }
    ThreadedServer server;
    server.Route("/missing.html", FixtureServer::Response{.status = 404, .body = "<html>gone</html>"});
    server.Route("/bomb.html",
                 FixtureServer::Response{.body = GzipOfZeros(qint64(1) << 30), .contentEncoding = "gzip"});
    server.Route("/big.html", FixtureServer::Response{.body = QByteArray(50 * 1024 * 1024, 'x')});
    const struct {
        const char* name;
        QString address;
    } cases[] = {
        {"404", server.Url("/missing.html")},
        {"refused", QStringLiteral("http://127.0.0.1:%1/page.html").arg(FixtureServer::ClosedPort())},
        {"gzip bomb (1 GiB in ~1 MB)", server.Url("/bomb.html")},
        {"50 MB page", argc > 2 ? QString::fromLocal8Bit(argv[2]) : server.Url("/big.html")},
    };
    HttpClient client;
    ServiceSettings settings;
    VideoResolver resolver(client, settings);
    resolver.cacheSeconds = 0;
    std::printf("failure after the page's answer (median of %d; baseline: yt-dlp on the page until it gives up)\n", runs);
    for (const auto& c : cases) {
        std::vector<double> play, fetch, ytDlp;
        QString sentence, ytDlpOutcome;
        for (int i = 0; i < runs; ++i) {
            QString outcome;
            fetch.push_back(MsUntilDone(client.Get(c.address, std::make_shared<RequestCancel>()), &outcome));
            play.push_back(MsUntilDone(resolver.ResolvePlayable(c.address, std::make_shared<RequestCancel>()), &sentence));
            ytDlp.push_back(MsUntilDone(RunYtDlp(YtDlpVideoArguments(c.address, 1080), std::make_shared<RequestCancel>(),
                                                 120000),
                                        &ytDlpOutcome));
        }
        const double p = Median(play), f = Median(fetch), y = Median(ytDlp);
        std::printf("%-28s play %6.0f ms = own fetch %6.0f ms + %5.0f ms after it (goal <= 1000); yt-dlp %6.0f ms; "
                    "ratio play/yt-dlp %.3f\n  said: %s\n",
                    c.name, p, f, std::max(0.0, p - f), y, p / y, qUtf8Printable(sentence));
    }
    return 0;
}
