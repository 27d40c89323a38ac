// The everyday controls against the engine's own pace, in the same run:
//  - a key (Up, Right) and the wheel over the video, to the engine's new volume
//    or position, against the same change asked of the engine directly;
//  - a double click on an item with a kept place (resume) to its first frame,
//    against the same double click on an item without one.
//   everyday_controls_bench [runs]
#include "app/main_window.h"
#include "playback/player_panel.h"
#include "player/mpv/mpv_video_component.h"
#include "player/player.h"
#include "bench_timing.h"
#include "test_clips.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A program folder with one list of one item, the clip at `clipPath`.
struct Program {
    QTemporaryDir home;
    std::unique_ptr<MainWindow> form;
    explicit Program(const QString& clipPath, const QByteArray& resume = {}) {
        qputenv("TVRPLAYER_HOME", home.path().toUtf8());
        QDir().mkpath(home.path() + "/data");
        QFile list(home.path() + "/data/data.tvr");
        list.open(QIODevice::WriteOnly);
        list.write("[main]\nname0=Bench\n[Title0]\nname=Clips\nmainid=0\n[URL0]\nname=Clip\ntitelid=0\nurl=" +
                   clipPath.toUtf8() + "\n");
        list.close();
        if (!resume.isEmpty()) {
            QFile kept(home.path() + "/resume.ini");
            kept.open(QIODevice::WriteOnly);
            kept.write(resume);
        }
        form = std::make_unique<MainWindow>(QStringList{}, home.path() + "/");
        form->PlayerControl()->SetVideoFactory([] { return CreateMpvVideoComponent({.audioOutput = "null"}); });
        form->show();
        ListBrowser* rows = Rows();
        for (int level = 0; level < 2; ++level) rows->OpenRowOf(rows->rowImages[0]);
    }
    ListBrowser* Rows() const { return form->findChild<ListBrowser*>("listBrowser"); }
    VideoComponent* Video() const { return form->PlayerControl()->Video(); }
    // The double click on the item, to its first painted frame.
    double DoubleClickToFirstFrame() {
        bool painted = false;
        QObject::connect(form->PlayerControl(), &Player::VideoPainted, [&] { painted = true; });
        ListBrowser* rows = Rows();
        return TimeTo([&] { rows->OpenRowOf(rows->rowImages[0]); }, [&] { return painted; });
    }
    double Volume() const { return MpvProperty(*Video(), "volume").toDouble(); }
};

void Key(QWidget* to, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
}

void Wheel(QWidget* to, int delta) {
    QWheelEvent wheel(QPointF(5, 5), to->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(to, &wheel);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const QByteArray clip = MakeClip(200);
    if (clip.isEmpty()) {
        std::fprintf(stderr, "everyday_controls_bench: ffmpeg cannot make the clip\n");
        return 1;
    }
    QTemporaryDir clips;
    const QString clipPath = clips.filePath("long.flv");
    QFile out(clipPath);
    out.open(QIODevice::WriteOnly);
    out.write(clip);
    out.close();

    // Keys and the wheel, on one playing window.
    std::vector<double> keyVolume, wheelVolume, directVolume, keySeek, directSeek;
    {
        Program program(clipPath);
        if (program.DoubleClickToFirstFrame() < 0) {
            std::fprintf(stderr, "everyday_controls_bench: the clip did not play\n");
            return 1;
        }
        QWidget* player = program.form->PlayerControl();
        player->setFocus();
        VideoComponent* video = program.Video();
        VolumeControl& volume = program.form->Playback().volume;
        double seconds = 20;
        bool seeked = false;
        QObject::connect(program.form->PlayerControl(), &Player::seeked, [&] { seeked = true; });
        for (int i = 0; i < runs; ++i) {
            const bool up = i % 2 == 0;
            // Key to the engine's volume.
            const double keyTarget = volume.Level() + (up ? 5 : -5);
            keyVolume.push_back(
                TimeTo([&] { Key(player, up ? Qt::Key_Up : Qt::Key_Down); }, [&] { return program.Volume() == keyTarget; }));
            // The wheel over the video.
            const double wheelTarget = volume.Level() + (up ? -5 : 5);
            wheelVolume.push_back(
                TimeTo([&] { Wheel(player, up ? -120 : 120); }, [&] { return program.Volume() == wheelTarget; }));
            // The engine's own property change: the same step asked of it directly.
            const int directTarget = volume.Level() + (up ? 5 : -5);
            directVolume.push_back(TimeTo([&] { video->SetVolume(directTarget, false); },
                                          [&] { return program.Volume() == directTarget; }));
            video->SetVolume(volume.Level(), false);
            TimeTo([] {}, [&] { return program.Volume() == volume.Level(); });
            // Right to the landed seek, against the same seek asked directly.
            seeked = false;
            keySeek.push_back(TimeTo([&] { Key(player, Qt::Key_Right); }, [&] { return seeked; }));
            seconds = video->Playhead() + 5;
            seeked = false;
            directSeek.push_back(TimeTo([&] { video->Seek(seconds); }, [&] { return seeked; }));
        }
    }
    const double keyMs = Median(keyVolume), wheelMs = Median(wheelVolume), directMs = Median(directVolume);
    const double keySeekMs = Median(keySeek), directSeekMs = Median(directSeek);
    std::printf("key to engine volume: %.2f ms, wheel: %.2f ms, engine alone: %.2f ms; added %.2f / %.2f ms "
                "(limit 16), ratio %.2f / %.2f\n",
                keyMs, wheelMs, directMs, keyMs - directMs, wheelMs - directMs, keyMs / directMs, wheelMs / directMs);
    std::printf("key to landed seek: %.2f ms, engine alone: %.2f ms; added %.2f ms (limit 16), ratio %.2f\n", keySeekMs,
                directSeekMs, keySeekMs - directSeekMs, keySeekMs / directSeekMs);

    // Resume: the double click with a kept place, against one without.
    std::vector<double> fresh, resumed;
    const QByteArray kept = "149 " + clipPath.toUtf8() + "\n";
    for (int i = 0; i < runs; ++i) {
        {
            Program program(clipPath);
            fresh.push_back(program.DoubleClickToFirstFrame());
        }
        {
            Program program(clipPath, kept);
            resumed.push_back(program.DoubleClickToFirstFrame());
        }
    }
    const double freshMs = Median(fresh), resumedMs = Median(resumed);
    std::printf("double click to first frame: resumed %.1f ms, from the start %.1f ms, ratio %.3f (limit 1.05)\n",
                resumedMs, freshMs, resumedMs / freshMs);
    return 0;
}
