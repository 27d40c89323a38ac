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

#include "bare_mpv.h"
#include "clip_server.h"
#include "player/movie/write_player_movie.h"
#include "player/mpv/mpv_video_component.h"
#include "player/player.h"
#include "playback/player_movie.h"
#include "test_clips.h"

namespace {

// With the default 5 runs this is the third smallest value, so one slow start does not move the
// result much. It needs at least one sample.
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
    // Started after the widget is built and shown, so only handing over the address, setting the
    // movie and what follows up to the paint are counted.
    QElapsedTimer clock;
    clock.start();
    player.SetFlashVars("url=" + url);
    player.SetMovie(programDir + "player.swf");
    if (!WaitFor([&] { return painted; }, 20000)) return -1;
    return clock.nsecsElapsed() / 1e6;
}

// Peak resident memory of a process, in KiB, sampled from /proc while it runs.
long PeakKiB(const QString& program, const QStringList& args) {
    // Runs the program to its end and returns the highest value read, or -1 if it could not be
    // started. The result stays 0 if no status could be read before the process ended.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForStarted()) return -1;
    long peak = 0;
    const QString status = QString("/proc/%1/status").arg(process.processId());
    // VmHWM is the kernel's own high-water mark, so a spike between two samples still shows in the
    // next one; only growth after the last successful read is missed.
    while (process.state() == QProcess::Running) {
        QFile file(status);
        // Opening fails once the process is gone, and that sample is skipped. From "VmHWM:  51200
        // kB", mid(6) drops the label, trimming drops the padding and the first word gives 51200.
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.startsWith("VmHWM:")) peak = std::max(peak, line.mid(6).trimmed().split(' ')[0].toLong());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Waits up to 20 ms for the exit, which both paces the sampling and lets QProcess notice
        // the end that stops the loop.
        process.waitForFinished(20);
    }
    return peak;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication reads it; the child processes inherit it too, through the system
    // environment copied in PeakKiB.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    const QByteArray clip = MakeClip(6);
    if (clip.isEmpty()) {
        std::fprintf(stderr, "player_bench: ffmpeg cannot make the clip\n");
        return 1;
    }
    const ThreadedClipServer server(clip);
    const QString url = server.Url();

    // Lives until main returns, because every player run takes its movie from this folder.
    QTemporaryDir programDir;
    WritePlayerMovie(programDir.path() + "/");

    std::vector<double> ours, bare;
    for (int i = 0; i < runs; ++i) {
        // Baseline and player alternate on the same address, so a change in machine load touches
        // both series.
        bare.push_back(BareFirstFrameMs(url));
        ours.push_back(PlayerFirstFrameMs(url, programDir.path() + "/"));
    }
    const double oursMs = Median(ours), bareMs = Median(bare);
    std::printf("first frame: player %.1f ms, bare libmpv %.1f ms, ratio %.2f (limit 1.30)\n", oursMs,
                bareMs, oursMs / bareMs);

    // The host program is expected in the same folder as this benchmark's executable.
    const QString host = QCoreApplication::applicationDirPath() + "/player_host";
    const long oursKiB = PeakKiB(host, {url, "--seconds", "3", "--silent"});
    const QString mpvCli = QStandardPaths::findExecutable("mpv");
    // Without an mpv on the PATH the player's figure is still printed, only with no ratio.
    if (mpvCli.isEmpty()) {
        std::printf("peak memory: player %ld KiB; mpv not installed, no baseline\n", oursKiB);
    } else {
        // --no-config keeps the user's own mpv settings out of the baseline, and --length=3
        // matches the 3 seconds given to the host.
        const long mpvKiB = PeakKiB(mpvCli, {"--vo=null", "--ao=null", "--no-config", "--length=3", url});
        // The cast avoids integer division: 60000 over 50000 KiB prints 1.20 rather than being cut
        // to 1.
        std::printf("peak memory playing 3 s: player %ld KiB, mpv %ld KiB, ratio %.2f (limit 1.50)\n",
                    oursKiB, mpvKiB, double(oursKiB) / mpvKiB);
    }

    return 0;
}
