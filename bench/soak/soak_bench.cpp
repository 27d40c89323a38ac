// Many plays in a row in the main window, as a long evening of "play next file"
// would go: one double click, then each clip's end starts the next item. A child
// process does the playing and reports each play with its resident memory; the
// parent counts crashes (a child that dies is started again for the plays left).
//   soak_bench [plays]        (default 200)
#include "app/main_window.h"
#include "clip_server.h"
#include "player/mpv/mpv_video_component.h"
#include "player/player.h"
#include "test_clips.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

namespace {

constexpr int kItems = 6;

long ResidentKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The child: plays until `plays` clips have started, printing "play <n> <KiB>".
int Soak(int plays) {
    const QByteArray clip = MakeClip(1);
    if (clip.isEmpty()) {
        std::fprintf(stderr, "soak_bench: ffmpeg cannot make the clip\n");
        return 2;
    }
    const ThreadedClipServer server(clip);
    QTemporaryDir home;
    qputenv("TVRPLAYER_HOME", home.path().toUtf8());
    QDir().mkpath(home.path() + "/data");
    QByteArray list = "[main]\nname0=Soak\n[Title0]\nname=Clips\nmainid=0\n";
    for (int i = 0; i < kItems; ++i)
        list += "[URL" + QByteArray::number(i) + "]\nname=Clip " + QByteArray::number(i) +
                "\ntitelid=0\nurl=" + server.Url().toUtf8() + "\n";
    QFile file(home.path() + "/data/data.tvr");
    file.open(QIODevice::WriteOnly);
    file.write(list);
    file.close();

    MainWindow form({}, home.path() + "/");
    form.PlayerControl()->SetVideoFactory([] { return CreateMpvVideoComponent({.audioOutput = "null"}); });
    form.show();
    int started = 1;
    // Past the last row the list plays its last item again: the moving on never stops.
    QObject::connect(form.PlayerControl(), &Player::FSCommand, [&](const QString& command, const QString&) {
        if (command != "end") return;
        ++started;
        std::printf("play %d %ld\n", started, ResidentKiB());
        std::fflush(stdout);
    });
    auto* rows = form.findChild<ListBrowser*>("listBrowser");
    if (!rows) {
        std::fprintf(stderr, "soak_bench: the window has no list browser\n");
        return 2;
    }
    for (int level = 0; level < 3; ++level) rows->OpenRowOf(rows->rowImages[0]);
    std::printf("play 1 %ld\n", ResidentKiB());
    std::fflush(stdout);
    for (int last = started; started < plays; last = started)
        if (!WaitFor([&] { return started > last; }, 30000)) {
            std::fprintf(stderr, "soak_bench: play %d never ended\n", started);
            return 3;
        }
    // The last one plays to its end too.
    WaitFor([&] { return started > plays; }, 30000);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc == 3 && QByteArray(argv[1]) == "--child") {
        QApplication app(argc, argv);
        return Soak(atoi(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const int plays = argc > 1 ? std::max(11, atoi(argv[1])) : 200;
    int done = 0, crashes = 0, stalls = 0;
    std::map<int, long> rss;  // play -> KiB, of the last child
    while (done < plays && crashes + stalls < 5) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--child", QString::number(plays - done)});
        const int before = done;
        rss.clear();
        while (child.waitForReadyRead(120000) || child.canReadLine()) {
            while (child.canReadLine()) {
                const QList<QByteArray> f = child.readLine().trimmed().split(' ');
                if (f.size() == 3 && f[0] == "play") {
                    rss[f[1].toInt()] = f[2].toLong();
                    done = before + f[1].toInt();
                }
            }
        }
        child.waitForFinished(30000);
        if (child.exitStatus() == QProcess::CrashExit) ++crashes;
        else if (child.exitCode() != 0) ++stalls;
        if (child.exitCode() == 2) return 1;
    }
    std::printf("plays: %d of %d, crashes: %d (goal 0), stalls: %d\n", std::min(done, plays), plays, crashes, stalls);
    const int last = std::min(plays, rss.empty() ? 0 : rss.rbegin()->first);
    std::printf("resident memory along the way:");
    for (const int play : {10, 25, 50, 75, 100, 125, 150, 175, 200})
        if (rss.count(play)) std::printf(" %d: %.1f MB", play, rss[play] / 1024.0);
    std::printf("\n");
    if (rss.count(10) && rss.count(last))
        std::printf("resident memory: play 10 %.1f MB, play %d %.1f MB, growth %.2f MB (goal at most 5 MB)\n",
                    rss[10] / 1024.0, last, rss[last] / 1024.0, (rss[last] - rss[10]) / 1024.0);
    return crashes == 0 && stalls == 0 ? 0 : 1;
}
