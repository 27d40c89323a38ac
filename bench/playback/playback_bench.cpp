// From the double click on an item whose address is a loopback FLV to the first
// video frame painted in the main window, against a bare libmpv client's time to
// its first frame on the same address, in the same run.
//   playback_bench [runs]
#include "app/main_window.h"
#include "playback/player_panel.h"
#include "bare_mpv.h"
#include "clip_server.h"
#include "player/mpv/mpv_video_component.h"
#include "player/player.h"
#include "test_clips.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

// Sorts its own copy and takes the element at size / 2: the fourth smallest of 7 samples, and the
// upper of the two middle ones for an even count. The vector must not be empty, which main ensures
// by running at least once.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double WindowFirstFrameMs(const QString& url) {
    QTemporaryDir home;
    qputenv("TVRPLAYER_HOME", home.path().toUtf8());
    QFile list(home.path() + "/data/data.tvr");
    QDir().mkpath(home.path() + "/data");
    list.open(QIODevice::WriteOnly);
    list.write("[main]\nname0=Bench\n[Title0]\nname=Clips\nmainid=0\n[URL0]\nname=Clip\ntitelid=0\nurl=" +
               url.toUtf8() + "\n");
    // Closing flushes the buffered text, so the whole list is on disk before the window is built
    // on this folder.
    list.close();
    MainWindow form({}, home.path() + "/");
    form.PlayerControl()->SetVideoFactory([] { return CreateMpvVideoComponent({.audioOutput = "null"}); });
    form.show();
    auto* rows = form.findChild<ListBrowser*>("listBrowser");
    if (!rows) {
        std::fprintf(stderr, "playback_bench: the window has no list browser\n");
        return -1;
    }
    // Two untimed openings go down through "Bench" and "Clips", leaving the clip's own row for the
    // timed one. rowImages[0] is looked up afresh for each opening.
    for (int level = 0; level < 2; ++level) rows->OpenRowOf(rows->rowImages[0]);
    bool painted = false;
    QObject::connect(form.PlayerControl(), &Player::VideoPainted, [&] { painted = true; });
    QElapsedTimer clock;
    clock.start();
    rows->OpenRowOf(rows->rowImages[0]);
    if (!WaitFor([&] { return painted; }, 20000)) return -1;
    return clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, which picks its platform plugin while being constructed; a
    // non-empty value from the caller is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, so the clamp turns that into one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const QByteArray clip = MakeClip(5);
    if (clip.isEmpty()) {
        std::fprintf(stderr, "playback_bench: ffmpeg cannot make the clip\n");
        return 1;
    }
    const ThreadedClipServer server(clip);
    const QString url = server.Url();

    std::vector<double> ours, bare;
    for (int i = 0; i < runs; ++i) {
        // The two kinds of run alternate, so a slow spell of the machine weighs on both medians.
        bare.push_back(BareFirstFrameMs(url));
        ours.push_back(WindowFirstFrameMs(url));
    }
    const double oursMs = Median(ours), bareMs = Median(bare);
    std::printf("double click to first frame: window %.1f ms, bare libmpv %.1f ms, ratio %.2f (limit 1.30)\n",
                oursMs, bareMs, oursMs / bareMs);
    return 0;
}
