// Measures the player control against bare libmpv on the same loopback address:
//  1. time from setting Movie to the first video frame painted, against a
//     minimal libmpv client (software renderer) to its first rendered frame;
//  2. peak memory while playing 3 s, player_host against `mpv --vo=null --ao=null`.
//   player_bench [runs]
#include <mpv/client.h>
#include <mpv/render.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

#include "loopback_server.h"
#include "platform/movie/write_player_movie.h"
#include "platform/mpv/mpv_video_component.h"
#include "platform/player.h"
#include "playback/player_movie.h"
#include "test_clips.h"

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The player control, shown at the stage's size, from Movie to the first painted frame.
double PlayerFirstFrameMs(const QString& url, const QString& programDir) {
    Player player;
    player.resize(579, 322);
    InstallPlayerMovie(player);
    player.SetVideoFactory([] { return CreateMpvVideoComponent({.audioOutput = "null"}); });
    player.show();
    bool painted = false;
    QObject::connect(&player, &Player::VideoPainted, [&] { painted = true; });
    QElapsedTimer clock;
    clock.start();
    player.SetFlashVars("url=" + url);
    player.SetMovie(programDir + "player.swf");
    if (!WaitFor([&] { return painted; }, 20000)) return -1;
    return clock.nsecsElapsed() / 1e6;
}

// A minimal libmpv client: create, load, render the first frame in software.
double BareFirstFrameMs(const QString& url) {
    std::mutex lock;
    std::condition_variable wake;
    bool update = false;
    QElapsedTimer clock;
    clock.start();
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* mpv = mpv_create();
    mpv_set_option_string(mpv, "vo", "libmpv");
    mpv_set_option_string(mpv, "ao", "null");
    mpv_set_option_string(mpv, "ytdl", "no");
    mpv_initialize(mpv);
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context* render = nullptr;
    mpv_render_context_create(&render, mpv, params);
    struct Wake {
        std::mutex* lock;
        std::condition_variable* wake;
        bool* update;
    } w{&lock, &wake, &update};
    mpv_render_context_set_update_callback(
        render,
        [](void* p) {
            auto* w = static_cast<Wake*>(p);
            std::lock_guard guard(*w->lock);
            *w->update = true;
            w->wake->notify_one();
        },
        &w);
    const QByteArray address = url.toUtf8();
    const char* load[] = {"loadfile", address.constData(), nullptr};
    mpv_command(mpv, load);
    std::vector<char> pixels(1024 * 322 * 4 + 64);
    double result = -1;
    while (clock.elapsed() < 20000) {
        {
            std::unique_lock guard(lock);
            wake.wait_for(guard, std::chrono::milliseconds(100), [&] { return update; });
            update = false;
        }
        while (mpv_wait_event(mpv, 0)->event_id != MPV_EVENT_NONE) {
        }
        if (!(mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME)) continue;
        int64_t width = 0;
        mpv_get_property(mpv, "dwidth", MPV_FORMAT_INT64, &width);
        int size[2] = {579, 322};
        size_t stride = 2368;  // 579 * 4 rounded up to 64
        void* data = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(pixels.data()) + 63) & ~uintptr_t(63));
        mpv_render_param draw[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                   {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
                                   {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                   {MPV_RENDER_PARAM_SW_POINTER, data},
                                   {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(render, draw);
        if (width > 0) {
            result = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    mpv_render_context_free(render);
    mpv_terminate_destroy(mpv);
    return result;
}

// Peak resident memory of a process, in KiB, sampled from /proc while it runs.
long PeakKiB(const QString& program, const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForStarted()) return -1;
    long peak = 0;
    const QString status = QString("/proc/%1/status").arg(process.processId());
    while (process.state() == QProcess::Running) {
        QFile file(status);
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.startsWith("VmHWM:")) peak = std::max(peak, line.mid(6).trimmed().split(' ')[0].toLong());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        process.waitForFinished(20);
    }
    return peak;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    const QByteArray clip = MakeClip(6);
    if (clip.isEmpty()) {
        std::fprintf(stderr, "player_bench: ffmpeg cannot make the clip\n");
        return 1;
    }
    // The server runs in a thread of its own so that a child process blocked on
    // the main thread never starves it.
    QThread serverThread;
    serverThread.start();
    LoopbackServer* server = nullptr;
    QObject anchor;
    anchor.moveToThread(&serverThread);
    QMetaObject::invokeMethod(&anchor, [&] {
        server = new LoopbackServer;
        server->Serve("/clip.flv", clip);
    }, Qt::BlockingQueuedConnection);
    const QString url = server->Url("/clip.flv");

    QTemporaryDir programDir;
    WritePlayerMovie(programDir.path() + "/");

    std::vector<double> ours, bare;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(BareFirstFrameMs(url));
        ours.push_back(PlayerFirstFrameMs(url, programDir.path() + "/"));
    }
    const double oursMs = Median(ours), bareMs = Median(bare);
    std::printf("first frame: player %.1f ms, bare libmpv %.1f ms, ratio %.2f (limit 1.30)\n", oursMs,
                bareMs, oursMs / bareMs);

    const QString host = QCoreApplication::applicationDirPath() + "/player_host";
    const long oursKiB = PeakKiB(host, {url, "--seconds", "3", "--silent"});
    const QString mpvCli = QStandardPaths::findExecutable("mpv");
    if (mpvCli.isEmpty()) {
        std::printf("peak memory: player %ld KiB; mpv not installed, no baseline\n", oursKiB);
    } else {
        const long mpvKiB = PeakKiB(mpvCli, {"--vo=null", "--ao=null", "--no-config", "--length=3", url});
        std::printf("peak memory playing 3 s: player %ld KiB, mpv %ld KiB, ratio %.2f (limit 1.50)\n",
                    oursKiB, mpvKiB, double(oursKiB) / mpvKiB);
    }

    QMetaObject::invokeMethod(&anchor, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
