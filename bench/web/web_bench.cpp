// The three measures of web pages played through yt-dlp, each against its
// baseline in the same run (real yt-dlp, real libmpv, loopback pages):
//  1. double click on a page only yt-dlp reads (never played before, the
//     intro logo off), to the first frame painted, with the warm yt-dlp loaded,
//     against a cold `yt-dlp -J` on that page plus a bare libmpv client's first
//     frame on the direct address; and the first page of a run, before the
//     warm yt-dlp is loaded; with the warm yt-dlp's memory;
//  2. the end of one page item to the first frame of the next (resolved ahead),
//     against a bare libmpv client's first frame on the direct address;
//  3. the import of a 500-entry feed, against `yt-dlp --flat-playlist -J` on it
//     plus one save of the list.
//   web_bench [runs]
#include "app/main_window.h"
#include "playback/player_panel.h"
#include "bare_mpv.h"
#include "browser/list_browser.h"
#include "loopback_server.h"
#include "player/mpv/mpv_video_component.h"
#include "player/player.h"
#include "playlist/list_model.h"
#include "sources/web_playlist_import.h"
#include "sources/yt_dlp.h"
#include "sources/yt_dlp_helper.h"
#include "test_clips.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <algorithm>
#include <cstdio>

namespace {

// Runs the event loop until `done` holds, sleeping between events: a loop that
// spins would take a core from yt-dlp, which the baselines' blocking waits do not.
bool Wait(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    QTimer beat;
    beat.start(10);
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The pages and clips on a thread of their own: the baselines block the main thread.
class ThreadedSite {
public:
    ThreadedSite() {
        thread_.start();
        anchor_.moveToThread(&thread_);
        QMetaObject::invokeMethod(&anchor_, [this] { server_ = new LoopbackServer; }, Qt::BlockingQueuedConnection);
    }
    ~ThreadedSite() {
        QMetaObject::invokeMethod(&anchor_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    void Serve(const QString& path, const QByteArray& body, const QByteArray& type) {
        QMetaObject::invokeMethod(&anchor_, [=, this] { server_->Serve(path, body, type); },
                                  Qt::BlockingQueuedConnection);
    }
    QString Url(const QString& path) const { return server_->Url(path); }

private:
    QThread thread_;
    QObject anchor_;
    LoopbackServer* server_ = nullptr;
};

QByteArray VideoPage(const QString& clipUrl, int n) {
    return "<html><head><title>Clip " + QByteArray::number(n) + "</title></head><body><video src=\"" +
           clipUrl.toUtf8() + "\" controls></video></body></html>";
}

double YtDlpMs(const QStringList& args) {
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start(YtDlpProgram(), args);
    process.waitForFinished(60000);
    if (process.exitCode() != 0) std::fprintf(stderr, "yt-dlp failed: %s\n", process.readAllStandardError().constData());
    return clock.nsecsElapsed() / 1e6;
}

struct Window {
    QTemporaryDir home;
    std::unique_ptr<MainWindow> form;
    ListBrowser* rows = nullptr;

    explicit Window(const QStringList& urls) {
        qputenv("TVRPLAYER_HOME", home.path().toUtf8());
        QDir().mkpath(home.path() + "/data");
        QFile list(home.path() + "/data/data.tvr");
        list.open(QIODevice::WriteOnly);
        list.write("[main]\nname0=Bench\n[Title0]\nname=Pages\nmainid=0\n");
        for (int i = 0; i < urls.size(); ++i)
            list.write("[URL" + QByteArray::number(i) + "]\nname=Page " + QByteArray::number(i) +
                       "\ntitelid=0\nurl=" + urls[i].toUtf8() + "\n");
        list.close();
        // The intro logo off: the measure is the page, not the intro.
        QFile settings(home.path() + "/settings.ini");
        settings.open(QIODevice::WriteOnly);
        settings.write("[main]\nlogo=0\n");
        settings.close();
        form = std::make_unique<MainWindow>(QStringList{}, home.path() + "/");
        form->PlayerControl()->SetVideoFactory([] { return CreateMpvVideoComponent({.audioOutput = "null"}); });
        form->show();
        rows = form->findChild<ListBrowser*>("listBrowser");
        for (int level = 0; level < 2; ++level) rows->OpenRowOf(rows->rowImages[0]);
    }
};

// 1. Double click to the first painted frame.
double DoubleClickMs(const QString& page) {
    Window window({page});
    bool painted = false;
    QObject::connect(window.form->PlayerControl(), &Player::VideoPainted, [&] { painted = true; });
    QElapsedTimer clock;
    clock.start();
    window.rows->OpenRowOf(window.rows->rowImages[0]);
    if (!Wait([&] { return painted; }, 30000)) return -1;
    return clock.nsecsElapsed() / 1e6;
}

// 2. The end of the first item to the first painted frame of the second; and
// how long the panel had no picture of a video in between (`blackMs`: no movie,
// or a movie without a frame), sampled every 2 ms.
double AdvanceMs(const QString& first, const QString& second, double* blackMs) {
    Window window({first, second});
    Player* player = window.form->PlayerControl();
    PlayerPanel* wiring = window.form->findChild<PlayerPanel*>("playerPanel");
    bool ended = false, painted = false;
    QElapsedTimer clock, sampled;
    *blackMs = 0;
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const qint64 since = sampled.restart();
        const bool picture = player->RunningMovie() && player->Video() && player->Video()->HasFrame();
        if (!picture) *blackMs += since;
    });
    QObject::connect(player, &Player::ended, [&] {
        if (ended) return;
        ended = true;
        clock.start();
        sampled.start();
        sampler.start(2);
    });
    QObject::connect(player, &Player::VideoPainted, [&] {
        if (ended) painted = true;
    });
    window.rows->OpenRowOf(window.rows->rowImages[0]);
    if (!Wait([&] { return wiring->resolver.Holds(second); }, 60000)) {
        std::fprintf(stderr, "web_bench: the next item was not resolved ahead\n");
        return -1;
    }
    if (!Wait([&] { return painted; }, 30000)) return -1;
    return clock.nsecsElapsed() / 1e6;
}

// 3. Fetch and add a feed, as "Import web playlist..." does.
double ImportMs(const QString& feed, double* saveMs) {
    QTemporaryDir home;
    ListModel model;
    model.SetListPath(home.path() + "/list.tvr");
    QFile file(home.path() + "/list.tvr");
    file.open(QIODevice::WriteOnly);
    file.write("[main]\nname0=Feeds\n[Title0]\nname=Old\nmainid=0\n");
    file.close();
    model.OpenList();
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    int added = 0;
    double fetched = 0;
    auto run = [&]() -> QCoro::Task<> {
        QCoro::Task<WebPlaylist> fetch = FetchWebPlaylist(feed, std::make_shared<RequestCancel>());
        const WebPlaylist playlist = co_await fetch;
        fetched = clock.nsecsElapsed() / 1e6;
        added = AddWebPlaylist(model, playlist.entries, {0, -1, "Feed"});
        done = true;
    };
    QCoro::Task<> task = run();
    Wait([&] { return done; }, 60000);
    const double ms = clock.nsecsElapsed() / 1e6;
    std::fprintf(stderr, "import: yt-dlp answered after %.0f ms, added after %.0f ms\n", fetched, ms);
    if (added != 500) std::fprintf(stderr, "web_bench: %d entries added, not 500\n", added);
    // The baseline's save: the same list written once more.
    QElapsedTimer save;
    save.start();
    model.SaveList();
    *saveMs = save.nsecsElapsed() / 1e6;
    return ms;
}

// The warm yt-dlp's resident memory, in MiB.
double HelperRssMiB() {
    QFile status(QString("/proc/%1/status").arg(YtDlpHelper::Instance().ProcessId()));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    if (YtDlpProgram().isEmpty()) {
        std::fprintf(stderr, "web_bench: yt-dlp is not installed\n");
        return 1;
    }
    // The first page's clip plays long enough for the next page to be read
    // ahead (from 30 s before its end) and handed to the engine even on a busy
    // machine; the second is short.
    const QByteArray clip = MakeClip(2), longClip = MakeClip(45);
    if (clip.isEmpty() || longClip.isEmpty()) {
        std::fprintf(stderr, "web_bench: ffmpeg cannot make the clip\n");
        return 1;
    }
    ThreadedSite site;
    for (int i = 0; i < 2; ++i) {
        const QString clipPath = QString("/clip%1.flv").arg(i);
        site.Serve(clipPath, i == 0 ? longClip : clip, "video/x-flv");
        site.Serve(QString("/page%1.html").arg(i), VideoPage(site.Url(clipPath), i), "text/html");
    }
    // Pages never played before: one for the run's first page, one per run.
    for (int i = 0; i <= runs; ++i)
        site.Serve(QString("/new%1.html").arg(i), VideoPage(site.Url("/clip0.flv"), 100 + i), "text/html");
    QByteArray feed = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Loopback feed</title>";
    for (int i = 0; i < 500; ++i)
        feed += "<item><title>Episode " + QByteArray::number(i) + "</title><link>" +
                site.Url(QString("/episode%1.html").arg(i)).toUtf8() + "</link></item>";
    feed += "</channel></rss>";
    site.Serve("/feed.xml", feed, "application/rss+xml");

    const QString page = site.Url("/page0.html"), next = site.Url("/page1.html"), direct = site.Url("/clip0.flv");
    std::vector<double> ytDlp, bare, window, advance, black, imports, lists, saves;
    // The run's first page: yt-dlp's module is not loaded yet.
    const double first = DoubleClickMs(site.Url("/new0.html"));
    for (int i = 0; i < runs; ++i) {
        ytDlp.push_back(YtDlpMs(YtDlpVideoArguments(page, 1080)));
        bare.push_back(BareFirstFrameMs(direct));
        window.push_back(DoubleClickMs(site.Url(QString("/new%1.html").arg(i + 1))));
        double blackMs = 0;
        advance.push_back(AdvanceMs(page, next, &blackMs));
        black.push_back(blackMs);
        // Turn about, so that neither side always runs first.
        double save = 0;
        if (i % 2) lists.push_back(YtDlpMs(YtDlpPlaylistArguments(site.Url("/feed.xml"))));
        imports.push_back(ImportMs(site.Url("/feed.xml"), &save));
        if (i % 2 == 0) lists.push_back(YtDlpMs(YtDlpPlaylistArguments(site.Url("/feed.xml"))));
        saves.push_back(save);
    }
    const double y = Median(ytDlp), b = Median(bare), w = Median(window), a = Median(advance);
    const double l = Median(lists), s = Median(saves), im = Median(imports);
    std::printf("1. new page to first frame, yt-dlp warm, logo off: window %.0f ms; cold yt-dlp -J %.0f ms + bare "
                "libmpv %.0f ms = %.0f ms; ratio %.2f (goal <= 0.4)\n",
                w, y, b, y + b, w / (y + b));
    std::printf("   the run's first page (yt-dlp's module not loaded yet): %.0f ms; ratio %.2f\n", first,
                first / (y + b));
    std::printf("   warm yt-dlp's memory (RSS): %.0f MiB\n", HelperRssMiB());
    std::printf("2. next page after an end: %.0f ms (goal <= 500 ms); bare libmpv %.0f ms; ratio %.2f (goal <= 1.2)\n",
                a, b, a / b);
    std::printf("   no picture between the two: %.0f ms (goal: none, or <= 100 ms)\n", Median(black));
    std::printf("3. 500-entry feed import: %.0f ms; yt-dlp --flat-playlist -J %.0f ms + one save %.1f ms = %.0f ms; "
                "ratio %.2f (goal <= 1.2)\n",
                im, l, s, l + s, im / (l + s));
    return 0;
}
