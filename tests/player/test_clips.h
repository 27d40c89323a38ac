#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <functional>

// Small FLV clips made with ffmpeg: a test pattern at 160x90, 25 frames per
// second, a key frame every second, no sound. Empty when ffmpeg is missing.
inline QByteArray MakeClip(double seconds) {
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) return {};
    QTemporaryDir dir;
    const QString out = dir.filePath("clip.flv");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                            QString("testsrc=size=160x90:rate=25:duration=%1").arg(seconds),
                            "-c:v", "flv", "-g", "25", "-an", out});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return {};
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The two clips the engine tests play (2 and 8 seconds), made once per test program.
struct EngineClips {
    QByteArray shortClip = MakeClip(2);
    QByteArray longClip = MakeClip(8);
    bool Made() const { return !shortClip.isEmpty() && !longClip.isEmpty(); }
};
inline const EngineClips& Clips() {
    static const EngineClips clips;
    return clips;
}

// Runs the event loop until `done` holds or `ms` have passed.
inline bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
