#include "sources/service_settings.h"

#include "playlist/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <utility>

namespace {

// The text settings by their key in services.ini.
constexpr std::pair<const char*, QString ServiceSettings::*> kTexts[] = {
    {"youtubeVideoHost", &ServiceSettings::youtubeVideoHost},
    {"googleVideoMatch", &ServiceSettings::googleVideoMatch},
    {"dailymotionHost", &ServiceSettings::dailymotionHost},
    {"gubaWatchMatch", &ServiceSettings::gubaWatchMatch},
    {"gubaDownloadPrefix", &ServiceSettings::gubaDownloadPrefix},
    {"gubaSiteName", &ServiceSettings::gubaSiteName},
    {"ououMatch", &ServiceSettings::ououMatch},
    {"youtubeBase", &ServiceSettings::youtubeBase},
    {"youtubeDeveloperId", &ServiceSettings::youtubeDeveloperId},
    {"searchServiceBase", &ServiceSettings::searchServiceBase},
    {"listServiceBase", &ServiceSettings::listServiceBase},
    {"versionFileUrl", &ServiceSettings::versionFileUrl},
    {"productPageUrl", &ServiceSettings::productPageUrl},
    {"ytdlpRelease", &ServiceSettings::ytdlpRelease},
    {"ytdlpKeyring", &ServiceSettings::ytdlpKeyring},
};

}  // namespace

QStringList ServiceSettings::Files(const QString& programDir) {
    // The system-wide folders come first in XDG_CONFIG_DIRS order of importance,
    // so they are applied from the last to the first; the program folder's file
    // comes after all of them and so overrides them key by key.
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty()) dirs = QStringLiteral("/etc/xdg");
    QStringList files;
    for (const QString& dir : dirs.split(':', Qt::SkipEmptyParts)) {
        if (!QDir::isAbsolutePath(dir)) continue;  // relative entries are ignored, as XDG says
        files.prepend(QDir(dir).filePath(QStringLiteral("tvrplayer/") + kFileName));
    }
    files << programDir + kFileName;
    return files;
}

ServiceSettings ServiceSettings::Load(const QString& programDir) {
    ServiceSettings s;
    for (const QString& path : Files(programDir)) {
        if (!QFileInfo::exists(path)) continue;
        const auto doc = IniFile(path).Document();
        for (const auto& [key, field] : kTexts) s.*field = doc->ReadString(kSection, key, s.*field);
        s.ytdl = doc->ReadBool(kSection, "ytdl", s.ytdl);
        s.updateCheck = doc->ReadBool(kSection, "updateCheck", s.updateCheck);
        s.ytdlpUpdate = doc->ReadBool(kSection, "ytdlpUpdate", s.ytdlpUpdate);
    }
    return s;
}
