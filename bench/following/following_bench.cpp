// Refreshing 100 followed feeds from a loopback server in a process of its own
// (Python's http.server, which answers If-Modified-Since with 304), against the
// same fetches made by a bare client with 4 connections, in turns, in the same
// run: once with every feed read whole (200, nothing new), once unchanged
// (304), and once with one new entry in every feed (read whole, one save).
// Also the longest gap between two turns of the event loop during the refresh
// (the longest of all rounds, and the median round's), the CPU time of the
// loop's own thread (what the window would spend; it hardly depends on what
// else the machine runs), and whether the list file was written. What a
// refresh adds is marked new in a marks file, as in the window.
// Run: QT_QPA_PLATFORM=offscreen ./following_bench [rounds]
#include "net/http_client.h"
#include "playlist/list_model.h"
#include "playlist/watch_marks.h"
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
#include <ctime>
#include <unistd.h>

namespace {

constexpr int kFeeds = 100;
constexpr int kEntries = 50;

// `newest` is the number of the newest entry: one more is one new entry.
QByteArray FeedText(int feed, int newest = kEntries - 1) {
    QByteArray text = "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Feed " +
                      QByteArray::number(feed) + "</title>";
    for (int i = newest; i > newest - kEntries; --i)
        text += "<entry><id>f" + QByteArray::number(feed) + "e" + QByteArray::number(i) + "</id><title>Episode " +
                QByteArray::number(i) + " of a longer series with a name</title><published>2024-01-01T00:00:" +
                QByteArray::number(10 + i % 50) + "Z</published><link href=\"http://v.test/" +
                QByteArray::number(feed) + "/" + QByteArray::number(i) + "\"/><summary>" + QByteArray(300, 's') +
                "</summary></entry>";
    return text + "</feed>";
}

// CPU time of the calling thread.
qint64 ThreadCpuUs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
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
                   qint64* longestGapMs, qint64* cpuUs) {
    const qint64 cpuBefore = ThreadCpuUs();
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
    *cpuUs = ThreadCpuUs() - cpuBefore;
    return clock.elapsed();
}

struct Refreshed {
    qint64 ms = 0;
    qint64 longestGapMs = 0;
    qint64 cpuUs = 0;
    int unchanged = 0;
    int added = 0;
};

Refreshed Refresh(FollowedSources& sources) {
    Refreshed figures;
    const qint64 cpuBefore = ThreadCpuUs();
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
    figures.cpuUs = ThreadCpuUs() - cpuBefore;
    for (const SourceReport& report : reports) {
        if (!report.failure.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(report.failure));
        figures.unchanged += report.unchanged ? 1 : 0;
        figures.added += report.added;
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
    // What a refresh adds is marked new, as in the window.
    WatchMarks marks(dir.filePath("marks.ini"));
    sources.marks = &marks;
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
    enum class Kind { Whole, Unchanged, News };
    const auto report = [&](Kind kind, const QList<qint64>& refreshTimes, const QList<qint64>& bareTimes,
                            const QList<qint64>& gaps, const QList<qint64>& bareGaps, const QList<qint64>& cpu,
                            const QList<qint64>& bareCpu, const QString& counts) {
        const qint64 refreshMs = Median(refreshTimes), bareMs = Median(bareTimes);
        const char* name = kind == Kind::Whole       ? "100 feeds read whole (200)"
                           : kind == Kind::Unchanged ? "100 feeds unchanged (304)"
                                                     : "100 feeds, 1 new entry each";
        std::printf("%-28s refresh %5lld ms  bare client %5lld ms  ratio %.2f  longest loop gap %lld ms, median "
                    "round %lld ms (bare client %lld, %lld ms)  loop thread CPU %.1f ms (bare client %.1f ms)  %s\n",
                    name, (long long)refreshMs, (long long)bareMs,
                    bareMs > 0 ? double(refreshMs) / double(bareMs) : 0.0,
                    (long long)*std::max_element(gaps.begin(), gaps.end()), (long long)Median(gaps),
                    (long long)*std::max_element(bareGaps.begin(), bareGaps.end()), (long long)Median(bareGaps),
                    double(Median(cpu)) / 1000.0, double(Median(bareCpu)) / 1000.0, qPrintable(counts));
    };
    for (const Kind kind : {Kind::Whole, Kind::Unchanged}) {
        const bool whole = kind == Kind::Whole;
        QList<qint64> refreshTimes, bareTimes, gaps, bareGaps, cpu, bareCpu;
        int unchanged = 0;
        for (int round = 0; round < rounds; ++round) {
            // Read whole: the validators are forgotten (the entries stay known),
            // so every feed answers 200 with nothing new.
            QFile out(state);
            out.open(QIODevice::WriteOnly);
            out.write(whole ? withoutValidators : followedState);
            out.close();
            // What the bench wrote is on disk before the clock runs: a save
            // in the refresh does not wait for it.
            ::sync();
            const Refreshed refreshed = Refresh(sources);
            refreshTimes << refreshed.ms;
            gaps << refreshed.longestGapMs;
            cpu << refreshed.cpuUs;
            unchanged = refreshed.unchanged;
            qint64 bareGap = 0, bareCpuUs = 0;
            bareTimes << BareFetches(bare, urls, whole ? QList<QByteArray>() : lastModified, &bareGap, &bareCpuUs);
            bareGaps << bareGap;
            bareCpu << bareCpuUs;
        }
        report(kind, refreshTimes, bareTimes, gaps, bareGaps, cpu, bareCpu,
               QStringLiteral("304s %1/%2").arg(unchanged).arg(kFeeds));
    }
    listFile.open(QIODevice::ReadOnly);
    const bool untouched = listFile.readAll() == before && QFileInfo(list).lastModified() == listTime;
    listFile.close();
    std::printf("list file untouched by %d refreshes without news: %s\n", 2 * rounds, untouched ? "yes" : "NO");

    // News: every feed gains one entry before each round; the refresh reads
    // them whole and adds 100 entries in one save of the list.
    {
        QList<qint64> refreshTimes, bareTimes, gaps, bareGaps, cpu, bareCpu;
        int added = 0;
        // Python's server tells changes by the second: each round's files are
        // dated later than the last round's.
        const QDateTime start = QDateTime::currentDateTimeUtc();
        for (int round = 0; round < rounds; ++round) {
            for (int f = 0; f < kFeeds; ++f) {
                QFile file(dir.filePath("feeds/" + QString::number(f) + ".xml"));
                file.open(QIODevice::WriteOnly);
                file.write(FeedText(f, kEntries + round));
                file.setFileTime(start.addSecs(10 * (round + 1)), QFileDevice::FileModificationTime);
            }
            ::sync();
            const Refreshed refreshed = Refresh(sources);
            refreshTimes << refreshed.ms;
            gaps << refreshed.longestGapMs;
            cpu << refreshed.cpuUs;
            added += refreshed.added;
            qint64 bareGap = 0, bareCpuUs = 0;
            bareTimes << BareFetches(bare, urls, {}, &bareGap, &bareCpuUs);
            bareGaps << bareGap;
            bareCpu << bareCpuUs;
        }
        report(Kind::News, refreshTimes, bareTimes, gaps, bareGaps, cpu, bareCpu,
               QStringLiteral("added %1/%2, list %3 KB").arg(added).arg(rounds * kFeeds).arg(QFileInfo(list).size() / 1024));
    }
    server.terminate();
    server.waitForFinished(5000);
    return untouched ? 0 : 1;
}
