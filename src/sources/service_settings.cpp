#include "sources/service_settings.h"

#include "playlist/ini_file.h"

#include <QFileInfo>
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
};

}  // namespace

ServiceSettings ServiceSettings::Load(const QString& programDir) {
    ServiceSettings s;
    const QString path = programDir + kFileName;
    if (!QFileInfo::exists(path)) return s;

    const auto doc = IniFile(path).Document();
    for (const auto& [key, field] : kTexts) s.*field = doc->ReadString(kSection, key, s.*field);
    s.ytdl = doc->ReadBool(kSection, "ytdl", s.ytdl);
    s.updateCheck = doc->ReadBool(kSection, "updateCheck", s.updateCheck);
    return s;
}
