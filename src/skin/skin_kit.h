#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The skin maker's kit: checking a package or an unpacked skin folder, and
// packing a folder into a package. Both run without a window.

// What a check found: every problem, each naming the skin.ini line it comes
// from where there is one; and when there is none, what the skin holds.
struct SkinCheck {
    QStringList problems;
    QStringList contents;
};

// Reads everything a skin holds the way the player would, and more strictly:
// a missing or unreadable picture, a picture of the wrong size, a part outside
// the window, a key colour absent from the window picture, a button without
// its three pictures and an @2x picture not twice its plain one are problems.
SkinCheck CheckSkin(const QString& path);

// Packs the skin folder into `package` (deflated, members at the root) after
// checking it; a folder with problems is not packed. Returns the check.
SkinCheck PackSkin(const QString& folder, const QString& package);

// "--check-skin PACKAGE|FOLDER" and "--pack-skin FOLDER [PACKAGE]": runs the
// command and gives its exit code (0 fine, 1 problems, 2 misuse), or nothing
// when the arguments hold neither command.
std::optional<int> RunSkinKitCommand(int argc, char** argv);
