/*
 * Moves the user's choices between the "main" section of the INI file and a Settings value. Read
 * gives absent keys a default and brings the volume and the address cache time into range; Write
 * puts the fields back one key at a time. The address cache time is read but not written, so a
 * value typed by hand is left to the user. A key added to one side needs its twin in the other,
 * with the same spelling.
 */
#include "app/settings.h"

#include "playback/volume_control.h"

#include "platform/program_dir.h"

#include <QFileInfo>
#include <algorithm>

namespace {
const QString kSection = QStringLiteral("main");
}

QString Settings::DefaultSkin(const QString& programDir) { return programDir + "skins/metal.tsz"; }
QString Settings::DefaultList(const QString& programDir) {
    // An installed copy has no start script to hand it the demo: its first
    // start opens the demo list until the user has a list of their own.
    const QString own = programDir + "data/data.tvr", demo = programDir + "data/demo.tvr";
    // The demo is chosen only when it exists, so if both files are absent the result is still the
    // user's own path.
    return IsInstalledCopy(ExecutableDir()) && !QFileInfo::exists(own) && QFileInfo::exists(demo)
               ? demo
               : own;
}

Settings Settings::Read(const IniFile& ini, const QString& programDir) {
    const auto doc = ini.Document();
    Settings s;
    s.left = doc->ReadInteger("main", "left", kDefaultLeft);
    s.top = doc->ReadInteger("main", "top", kDefaultTop);
    s.display = doc->ReadBool("main", "display", true);
    s.next = doc->ReadBool("main", "next", true);
    s.logo = doc->ReadBool("main", "logo", true);
    // A stored -5 becomes 0, and a value above VolumeControl::kMaximum becomes that maximum.
    s.volume = std::clamp(doc->ReadInteger("main", "volume", 100), 0, VolumeControl::kMaximum);
    s.mute = doc->ReadBool("main", "mute", false);
    s.keepAspect = doc->ReadBool("main", "keepaspect", true);
    s.repeat = RepeatModeNamed(doc->ReadString("main", "repeat", "off"));
    s.shuffle = doc->ReadBool("main", "shuffle", false);
    s.skin = doc->ReadString("main", "skin", QString());
    // Testing for empty after the read covers a missing key and an empty one alike.
    if (s.skin.isEmpty()) s.skin = DefaultSkin(programDir);
    s.list = doc->ReadString("main", "list", DefaultList(programDir));
    // The values are matched to the members of WatchingChoices by position, so this order has to
    // follow the order of their declaration.
    s.watching = {doc->ReadString("main", "speed", "1").toDouble(), doc->ReadString("main", "subtitles", "auto"),
                  doc->ReadBool("main", "autoCaptions", false), doc->ReadString("main", "quality", "1080"),
                  doc->ReadBool("main", "ontop", false)};
    // The member's own initial value, 600, serves as the default; a negative number becomes 0.
    s.addressCacheSeconds = std::max(0, doc->ReadInteger("main", "addressCache", s.addressCacheSeconds));
    return s;
}

void Settings::Write(IniFile& ini) const {
    ini.WriteInteger(kSection, "left", left);
    ini.WriteInteger(kSection, "top", top);
    ini.WriteString(kSection, "list", list);
    ini.WriteBool(kSection, "display", display);
    ini.WriteBool(kSection, "next", next);
    ini.WriteBool(kSection, "logo", logo);
    ini.WriteString(kSection, "skin", skin);
    ini.WriteInteger(kSection, "volume", volume);
    ini.WriteBool(kSection, "mute", mute);
    ini.WriteBool(kSection, "keepaspect", keepAspect);
    ini.WriteString(kSection, "repeat", RepeatModeName(repeat));
    ini.WriteBool(kSection, "shuffle", shuffle);
    // Four significant digits are kept: 1.25 is stored as "1.25" and 1.33333 as "1.333".
    ini.WriteString(kSection, "speed", QString::number(watching.speed, 'g', 4));
    ini.WriteString(kSection, "subtitles", watching.subtitles);
    ini.WriteBool(kSection, "autoCaptions", watching.automaticCaptions);
    ini.WriteString(kSection, "quality", watching.quality);
    ini.WriteBool(kSection, "ontop", watching.alwaysOnTop);
}
