#pragma once

#include "skin/skin_package.h"

#include <QString>
#include <optional>

// Reads the skin package the settings name on a worker thread, started first
// thing, while the application connects to the display and the window is made;
// the window then takes the package when it comes to its skin. Whatever goes
// wrong here is left to the window's own load, which reports it.
namespace SkinPreload {

// Starts reading, for the program folder of the executable in `executableDir`;
// called on the main thread before anything else of Qt.
void Start(const QString& executableDir);
// The package read for exactly `path`, once; nothing when the preload read
// another path, failed, or was never started.
std::optional<SkinPackage> Take(const QString& path);

}  // namespace SkinPreload
