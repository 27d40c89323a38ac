/*
 * Keeps the last place in each list in an INI file, in a section named by the list's path. Read
 * and Write both ask Storable first and open the file anew, so nothing is cached between calls.
 */
#include "browser/recent_places.h"

#include "playlist/ini_file.h"
#include "playlist/list_model.h"
#include "platform/app_error.h"

#include <QtGlobal>

bool RecentPlaces::Storable(const QString& listPath) {
    if (listPath.isEmpty()) return false;
    // The path stands between brackets as a section header, so a bracket or line break inside it
    // would garble the file.
    for (const QChar c : listPath)
        if (c.category() == QChar::Other_Control || c == '[' || c == ']') return false;
    return true;
}

RecentPlace RecentPlaces::Read(const QString& listPath) const {
    RecentPlace place;
    if (!Storable(listPath)) return place;
    const IniFile ini(file_);
    const std::optional<ListLevel> level = LevelFromText(ini.ReadString(listPath, "level", QString()));
    // Without a valid level the numbers are not read and the place keeps its defaults.
    if (!level) return place;
    place.level = *level;
    place.category = ini.ReadInteger(listPath, "category", -1);
    place.title = ini.ReadInteger(listPath, "title", -1);
    place.item = ini.ReadInteger(listPath, "item", -1);
    return place;
}

void RecentPlaces::Write(const QString& listPath, const RecentPlace& place) {
    // An unchanged place is not written again.
    if (!Storable(listPath) || Read(listPath) == place) return;
    // Only a convenience: a folder that cannot take the file costs the place,
    // not the user's work.
    try {
        IniFile ini(file_);
        ini.WriteString(listPath, "level", LevelText(place.level));
        ini.WriteInteger(listPath, "category", place.category);
        ini.WriteInteger(listPath, "title", place.title);
        ini.WriteInteger(listPath, "item", place.item);
    } catch (const AppError& e) {
        qWarning("%s", qPrintable(e.Message()));
    }
}
