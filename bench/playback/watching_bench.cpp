// The comforts of watching against the engine's own pace, in the same run:
//  - "]" pressed in the window, to the engine's new speed (its property as
//    libmpv reports it) and to the "Speed 1.1x" drawn over the video, against
//    the same speed asked of the engine directly (limit: 150 ms);
//  - a double click to the first frame of a file with a subtitle file beside
//    it, against the same file without one (limit: not slower).
//   watching_bench [runs]
#include "app/main_window.h"
#include "playback/player_movie.h"
#include "playback/player_panel.h"
#include "player/mpv/mpv_video_component.h"
#include "player/player.h"
#include "bench_timing.h"
#include "test_clips.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// A program folder with one list of one item, the clip at `clipPath`.
struct Program {
    QTemporaryDir home;
    std::unique_ptr<MainWindow> form;
    explicit Program(const QString& clipPath) {
        qputenv("TVRPLAYER_HOME", home.path().toUtf8());
        QDir().mkpath(home.path() + "/data");
        WriteFile(home.path() + "/data/data.tvr",
                  "[main]\nname0=Bench\n[Title0]\nname=Clips\nmainid=0\n[URL0]\nname=Clip\ntitelid=0\nurl=" +
                      clipPath.toUtf8() + "\n");
        // No intro logo over the video: the words on it are what is timed.
        WriteFile(home.path() + "/settings.ini", "[main]\nlogo=0\ndisplay=0\n");
        form = std::make_unique<MainWindow>(QStringList{}, home.path() + "/");
        form->PlayerControl()->SetVideoFactory([] { return CreateMpvVideoComponent({.audioOutput = "null"}); });
        form->show();
        ListBrowser* rows = Rows();
        for (int level = 0; level < 2; ++level) rows->OpenRowOf(rows->rowImages[0]);
    }
    ListBrowser* Rows() const { return form->findChild<ListBrowser*>("listBrowser"); }
    VideoComponent* Video() const { return form->PlayerControl()->Video(); }
    double DoubleClickToFirstFrame() {
        bool painted = false;
        QObject::connect(form->PlayerControl(), &Player::VideoPainted, [&] { painted = true; });
        ListBrowser* rows = Rows();
        return TimeTo([&] { rows->OpenRowOf(rows->rowImages[0]); }, [&] { return painted; });
    }
    double EngineSpeed() const { return MpvProperty(*Video(), "speed").toDouble(); }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const QByteArray clip = MakeClip(120);
    if (clip.isEmpty()) {
        std::fprintf(stderr, "watching_bench: ffmpeg cannot make the clip\n");
        return 1;
    }
    QTemporaryDir plain, beside;
    WriteFile(plain.filePath("clip.flv"), clip);
    WriteFile(beside.filePath("clip.flv"), clip);
    WriteFile(beside.filePath("clip.srt"), "1\n00:00:00,000 --> 00:02:00,000\nWords over the picture\n");

    std::vector<double> keyEngine, keyShown, direct;
    {
        Program program(plain.filePath("clip.flv"));
        if (program.DoubleClickToFirstFrame() < 0) {
            std::fprintf(stderr, "watching_bench: the clip did not play\n");
            return 1;
        }
        QWidget* player = program.form->PlayerControl();
        player->setFocus();
        VideoComponent* video = program.Video();
        QString painted;
        QObject::connect(program.form->PlayerControl(), &Player::VideoPainted, [&] {
            if (auto* movie = dynamic_cast<PlayerMovie*>(program.form->PlayerControl()->RunningMovie()))
                painted = movie->OsdText();
        });
        for (int i = 0; i < runs; ++i) {
            // Back to 1 first, unmeasured.
            video->SetSpeed(1);
            TimeTo([] {}, [&] { return program.EngineSpeed() == 1; });
            painted.clear();
            double engineMs = -1;
            QElapsedTimer clock;
            clock.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_BracketRight, Qt::NoModifier, "]");
            const double shownMs = TimeTo([&] { QApplication::sendEvent(player, &press); }, [&] {
                if (engineMs < 0 && program.EngineSpeed() == 1.1) engineMs = clock.nsecsElapsed() / 1e6;
                return engineMs >= 0 && painted == QLatin1String("Speed 1.1x");
            });
            keyEngine.push_back(engineMs);
            keyShown.push_back(shownMs);
            video->SetSpeed(1);
            TimeTo([] {}, [&] { return program.EngineSpeed() == 1; });
            direct.push_back(TimeTo([&] { video->SetSpeed(1.1); }, [&] { return program.EngineSpeed() == 1.1; }));
        }
    }
    const double engineMs = Median(keyEngine), shownMs = Median(keyShown), directMs = Median(direct);
    std::printf("\"]\" to the engine's speed: %.2f ms, to the words drawn: %.2f ms (limit 150); engine alone: %.2f ms; "
                "ratio %.2f / %.2f\n",
                engineMs, shownMs, directMs, engineMs / directMs, shownMs / directMs);

    std::vector<double> without, with;
    for (int i = 0; i < runs; ++i) {
        {
            Program program(plain.filePath("clip.flv"));
            without.push_back(program.DoubleClickToFirstFrame());
        }
        {
            Program program(beside.filePath("clip.flv"));
            with.push_back(program.DoubleClickToFirstFrame());
        }
    }
    const double withMs = Median(with), withoutMs = Median(without);
    std::printf("double click to first frame: with a subtitle beside %.1f ms, without %.1f ms, ratio %.3f "
                "(limit 1.05)\n",
                withMs, withoutMs, withMs / withoutMs);
    return 0;
}
