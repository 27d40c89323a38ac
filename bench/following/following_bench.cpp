// Refreshing 100 followed feeds from a loopback server in a process of its own
// (Python's http.server, which answers If-Modified-Since with 304), against the
// same fetches made by a bare client with 4 connections, in turns, in the same
// run: once with every feed read whole (200, nothing new) and once unchanged
// (304). Also the longest gap between two turns of the event loop during the
// refresh, and whether the list file was written.
// Run: QT_QPA_PLATFORM=offscreen ./following_bench [rounds]
#include "net/http_client.h"
#include "playlist/list_model.h"
#include "sources/followed_sources.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFeeds = 100;
constexpr int kEntries = 50;

QByteArray FeedText(int feed) {
    QByteArray text = "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Feed " +
                      QByteArray::number(feed) + "</title>";
    for (int i = 0; i < kEntries; ++i)
        text += "<entry><id>f" + QByteArray::number(feed) + "e" + QByteArray::number(i) + "</id><title>Episode " +
                QByteArray::number(i) + " of a longer series with a name</title><published>2024-01-01T00:00:" +
                QByteArray::number(10 + i % 50) + "Z</published><link href=\"http://v.test/" +
                QByteArray::number(feed) + "/" + QByteArray::number(i) + "\"/><summary>" + QByteArray(300, 's') +
                "</summary></entry>";
    return text + "</feed>";
}

template <typename T>
T Run(QCoro::Task<T>& task) {
    std::optional<T> result;
    bool done = false;
    auto wait = [&]() -> QCoro::Task<> {
        result.emplace(co_await task);
        done = true;
    };
    QCoro::Task<> waiting = wait();
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return std::move(*result);
}

// The same requests by a bare client: 4 at a time, the validators as given.
// `longestGapMs` gets the longest gap between two turns of the loop meanwhile:
// what the machine alone costs.
qint64 BareFetches(QNetworkAccessManager& nam, const QStringList& urls, const QList<QByteArray>& lastModified,
                   qint64* longestGapMs) {
    QElapsedTimer clock, sinceTick;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] { *longestGapMs = std::max(*longestGapMs, sinceTick.restart()); });
    sinceTick.start();
    tick.start();
    clock.start();
    int next = 0, running = 0;
    std::function<void()> start = [&] {
        while (running < 4 && next < urls.size()) {
            QNetworkRequest request(QUrl(urls[next]));
            if (!lastModified.value(next).isEmpty()) request.setRawHeader("If-Modified-Since", lastModified[next]);
            ++next;
            ++running;
            QNetworkReply* reply = nam.get(request);
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
                reply->readAll();
                reply->deleteLater();
                --running;
                start();
            });
        }
    };
    start();
    while (running > 0 || next < urls.size()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return clock.elapsed();
}

struct Refreshed {
    qint64 ms = 0;
    qint64 longestGapMs = 0;
    int unchanged = 0;
};

Refreshed Refresh(FollowedSources& sources) {
    Refreshed figures;
    QElapsedTimer clock, sinceTick;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] { figures.longestGapMs = std::max(figures.longestGapMs, sinceTick.restart()); });
    clock.start();
    sinceTick.start();
    tick.start();
    QCoro::Task<QList<SourceReport>> refresh = sources.Refresh();
    const QList<SourceReport> reports = Run(refresh);
    figures.ms = clock.elapsed();
    figures.longestGapMs = std::max(figures.longestGapMs, sinceTick.elapsed());
    for (const SourceReport& report : reports) {
        if (!report.failure.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(report.failure));
        figures.unchanged += report.unchanged ? 1 : 0;
    }
    return figures;
}

qint64 Median(QList<qint64> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("feeds"));
    for (int f = 0; f < kFeeds; ++f) {
        QFile file(dir.filePath("feeds/" + QString::number(f) + ".xml"));
        file.open(QIODevice::WriteOnly);
        file.write(FeedText(f));
    }
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    QProcess server;
    server.setWorkingDirectory(dir.filePath("feeds"));
    server.start("python3", {"-m", "http.server", QString::number(port), "--bind", "127.0.0.1"});
    QStringList urls;
    for (int f = 0; f < kFeeds; ++f) urls << QStringLiteral("http://127.0.0.1:%1/%2.xml").arg(port).arg(f);
    for (int i = 0; i < 100; ++i) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(100)) break;
        QThread::msleep(50);
    }

    ListModel model;
    const QString list = dir.filePath("list.tvr");
    QFile(list).open(QIODevice::WriteOnly);
    model.OpenList(list);
    HttpClient http;
    FollowedSources sources(model, http);
    for (const QString& url : urls) {
        QCoro::Task<SourceReport> follow = sources.Follow(url);
        Run(follow);
    }
    const QString state = FollowedSources::StatePath(list);
    QList<QByteArray> lastModified;
    {
        // What the refresh will send: Python's Last-Modified per file.
        QNetworkAccessManager nam;
        nam.setProxy(QNetworkProxy::NoProxy);
        for (const QString& url : urls) {
            QNetworkReply* reply = nam.head(QNetworkRequest(QUrl(url)));
            while (!reply->isFinished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            lastModified << reply->rawHeader("Last-Modified");
            reply->deleteLater();
        }
    }
    QFile stateFile(state);
    stateFile.open(QIODevice::ReadOnly);
    const QByteArray followedState = stateFile.readAll();
    stateFile.close();
    QFile listFile(list);
    listFile.open(QIODevice::ReadOnly);
    const QByteArray before = listFile.readAll();
    listFile.close();
    const QDateTime listTime = QFileInfo(list).lastModified();
    QJsonObject followed = QJsonDocument::fromJson(followedState).object();
    QJsonObject bySource = followed.value("sources").toObject();
    for (auto it = bySource.begin(); it != bySource.end(); ++it) {
        QJsonObject source = it.value().toObject();
        source.remove("etag");
        source.remove("lastModified");
        it.value() = source;
    }
    followed.insert("sources", bySource);
    const QByteArray withoutValidators = QJsonDocument(followed).toJson();

    QNetworkAccessManager bare;
    bare.setProxy(QNetworkProxy::NoProxy);
    for (const bool whole : {true, false}) {
        QList<qint64> refreshTimes, bareTimes, gaps;
        qint64 bareGap = 0;
        int unchanged = 0;
        for (int round = 0; round < rounds; ++round) {
            // Read whole: the validators are forgotten (the entries stay known),
            // so every feed answers 200 with nothing new.
            QFile out(state);
            out.open(QIODevice::WriteOnly);
            out.write(whole ? withoutValidators : followedState);
            out.close();
            const Refreshed refreshed = Refresh(sources);
            refreshTimes << refreshed.ms;
            gaps << refreshed.longestGapMs;
            unchanged = refreshed.unchanged;
            bareTimes << BareFetches(bare, urls, whole ? QList<QByteArray>() : lastModified, &bareGap);
        }
        const qint64 refreshMs = Median(refreshTimes), bareMs = Median(bareTimes);
        std::printf("%-28s refresh %5lld ms  bare client %5lld ms  ratio %.2f  longest loop gap %lld ms "
                    "(bare client %lld ms)  304s %d/%d\n",
                    whole ? "100 feeds read whole (200)" : "100 feeds unchanged (304)", (long long)refreshMs,
                    (long long)bareMs, bareMs > 0 ? double(refreshMs) / double(bareMs) : 0.0,
                    (long long)*std::max_element(gaps.begin(), gaps.end()), (long long)bareGap, unchanged, kFeeds);
    }
    listFile.open(QIODevice::ReadOnly);
    const bool untouched = listFile.readAll() == before && QFileInfo(list).lastModified() == listTime;
    std::printf("list file untouched by %d refreshes without news: %s\n", 2 * rounds, untouched ? "yes" : "NO");
    server.terminate();
    server.waitForFinished(5000);
    return untouched ? 0 : 1;
}
