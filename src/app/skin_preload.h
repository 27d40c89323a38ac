#pragma once

#include "skin/skin_package.h"

#include <QString>
#include <future>
#include <optional>

// Reads the start skin on a worker thread while the application connects to
// the display and the window is made; the window then takes the package when it
// comes to its skin (Take). The path comes from PlannedStartSkin, the window's
// own reckoning. Whatever goes wrong here is left to the window's own load,
// which reports it. The destructor waits for the worker.
class SkinPreload {
public:
    // Starts reading `path` (nothing for an empty one); `workFolder` as for
    // SkinPackage::Load. Made before anything else of Qt, on the main thread.
    SkinPreload(const QString& path, const QString& workFolder);

    // The package read for exactly `path`, once; nothing when the preload read
    // another path, failed, or read nothing.
    std::optional<SkinPackage> Take(const QString& path);

private:
    QString path_;
    std::future<std::optional<SkinPackage>> pending_;
};
