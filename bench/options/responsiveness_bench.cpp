// How well the window keeps answering while the network works: the longest gap
// between two turns of the event loop (the lateness of a 1 ms timer) while
// (a) a 50 MB page downloads, (b) a gzip bomb (1 GiB of zeros packed to about
// 1 MB) is read, (c) a 2,000-result search answer is fetched, read and shown.
// Prints one line per case; run with QT_QPA_PLATFORM=offscreen.
#include "fixture_server.h"
#include "list_fixture.h"
#include "options/checkable_rows.h"
#include "options/search_page.h"
#include "platform/app_error.h"
#include "net/http_client.h"
#include "support/gzip_of_zeros.h"
#include "support/search_answer.h"

#include <QApplication>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <cstdio>

namespace {

struct Figures {
    qint64 longestGapMs = 0;
    qint64 totalMs = 0;
    QString outcome;
};

// Runs the loop with a 1 ms timer until `done`; the longest time between two
// of its ticks.
Figures Measure(const std::function<void(Figures&, bool& done)>& start) {
    Figures figures;
    bool done = false;
    QElapsedTimer total, sinceTick;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        figures.longestGapMs = std::max(figures.longestGapMs, sinceTick.restart());
    });
    total.start();
    sinceTick.start();
    tick.start();
    start(figures, done);
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    figures.longestGapMs = std::max(figures.longestGapMs, sinceTick.elapsed());
    figures.totalMs = total.elapsed();
    return figures;
}

QCoro::Task<> Fetch(HttpClient& client, QString address, qint64 cap, Figures& figures, bool& done) {
    try {
        const HttpAnswer answer = co_await client.Get(address, std::make_shared<RequestCancel>(), {.maxBodyBytes = cap});
        figures.outcome = QStringLiteral("%1 bytes").arg(answer.body.size());
    } catch (const AppError& e) {
        figures.outcome = e.Message();
    }
    done = true;
}

void Print(const char* name, const Figures& f) {
    std::printf("%-34s longest gap %4lld ms   total %5lld ms   (%s)\n", name, (long long)f.longestGapMs,
                (long long)f.totalMs, qPrintable(f.outcome));
}

}  // namespace

// A server in a process of its own for the large page, so that only the
// client's work falls into the measured loop: Python's, serving a folder.
class OutsideServer {
public:
    explicit OutsideServer(const QByteArray& page) {
        QFile file(folder_.filePath("big.html"));
        if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size()) return;
        file.close();
        port_ = FixtureServer::ClosedPort();
        process_.setWorkingDirectory(folder_.path());
        process_.start("python3", {"-m", "http.server", "--bind", "127.0.0.1", QString::number(port_)});
        if (!process_.waitForStarted(5000)) return;
        // Ready once it takes connections.
        for (int i = 0; i < 100; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port_);
            if (probe.waitForConnected(100)) return;
            QThread::msleep(50);
        }
    }
    ~OutsideServer() {
        process_.kill();
        process_.waitForFinished(2000);
    }
    QString Url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path); }

private:
    QTemporaryDir folder_;
    QProcess process_;
    quint16 port_ = 0;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FixtureServer server;
    const QByteArray big(50 * 1000 * 1000, 'x');
    server.Route("/big", FixtureServer::Response{.body = big});
    OutsideServer outside(big);
    server.Route("/bomb", FixtureServer::Response{.body = GzipOfZeros(qint64(1) << 30), .contentEncoding = "gzip"});
    HttpClient client;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    for (int round = 0; round < rounds; ++round) {
        Print("a 50 MB page", Measure([&](Figures& f, bool& done) {
                  Fetch(client, outside.Url("/big.html"), 64 * 1024 * 1024, f, done);
              }));
        Print("a 50 MB page, server in this loop", Measure([&](Figures& f, bool& done) {
                  Fetch(client, server.Url("/big"), 64 * 1024 * 1024, f, done);
              }));
        Print("a gzip bomb (1 GiB in ~1 MB)", Measure([&](Figures& f, bool& done) {
                  Fetch(client, server.Url("/bomb"), HttpClient::kDefaultMaxBodyBytes, f, done);
              }));

        ListFixture fixture(MakeList(2, 2, 0));
        SearchPage page(fixture.host);
        const QByteArray answer = SearchAnswer(2000);
        server.Route("/s/search.php?site=google&string=many",
                     FixtureServer::Response{.contentType = "text/xml", .body = answer});
        fixture.host.services.searchServiceBase = server.Url("/s");
        page.searchText->setText("many");
        page.searchService->setCurrentIndex(1);
        page.resize(399, 328);
        page.show();
        Print("a 2,000-result search to its rows", Measure([&](Figures& f, bool& done) {
                  QObject::connect(&page, &SearchPage::SearchDone, [&] {
                      page.searchResults->repaint();
                      f.outcome = QStringLiteral("%1 rows").arg(page.resultRows->rowCount());
                      done = true;
                  });
                  page.Search();
              }));
    }
    return 0;
}
