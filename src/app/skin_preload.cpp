#include "app/skin_preload.h"

#include "app/settings.h"
#include "platform/program_dir.h"
#include "playlist/ini_file.h"

#include <QFileInfo>
#include <QThread>
#include <future>

namespace {

struct Preloaded {
    QString path;
    std::optional<SkinPackage> package;
};

std::future<Preloaded>& Pending() {
    static std::future<Preloaded> pending;
    return pending;
}

}  // namespace

void SkinPreload::Start(const QString& executableDir) {
    // Qt takes the first thread that asks for its thread data as the main one:
    // the caller asks before the worker can.
    QThread::currentThread();
    Pending() = std::async(std::launch::async, [executableDir] {
        Preloaded result;
        try {
            const QString programDir = ResolveProgramDir(executableDir);
            result.path = Settings::Read(IniFile(programDir + "settings.ini"), programDir).skin;
            if (QFileInfo::exists(result.path)) result.package = SkinPackage::Load(result.path, programDir + "skins/~tmp");
        } catch (...) {
            result.package.reset();
        }
        return result;
    });
}

std::optional<SkinPackage> SkinPreload::Take(const QString& path) {
    std::future<Preloaded>& pending = Pending();
    if (!pending.valid()) return std::nullopt;
    Preloaded preloaded = pending.get();
    if (preloaded.path != path) return std::nullopt;
    return std::move(preloaded.package);
}
