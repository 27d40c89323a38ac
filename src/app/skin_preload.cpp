#include "app/skin_preload.h"

#include <QThread>

SkinPreload::SkinPreload(const QString& path, const QString& workFolder) : path_(path) {
    if (path.isEmpty()) return;
    // Qt takes the first thread that asks for its thread data as the main one:
    // this thread asks before the worker can.
    QThread::currentThread();
    pending_ = std::async(std::launch::async, [path, workFolder]() -> std::optional<SkinPackage> {
        try {
            return SkinPackage::Load(path, workFolder);
        } catch (...) {
            return std::nullopt;
        }
    });
}

std::optional<SkinPackage> SkinPreload::Take(const QString& path) {
    if (!pending_.valid()) return std::nullopt;
    std::optional<SkinPackage> package = pending_.get();
    if (path != path_) return std::nullopt;
    return package;
}
