#include "sources/yt_dlp_warm_up.h"

#include "playlist/list_model.h"
#include "sources/service_settings.h"
#include "sources/yt_dlp.h"

#include <QTimer>
#include <QUrl>

namespace {

// Late enough that the first picture and the list are up; loading the module
// takes a second or two of one core.
constexpr int kWarmUpDelayMs = 2000;

}  // namespace

bool ListHoldsPages(const QStringList& addresses) {
    for (const QString& address : addresses) {
        const QString scheme = QUrl(address.trimmed()).scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return true;
    }
    return false;
}

void WarmUpYtDlpSoon(ListModel& model, const QString& programDir) {
    QTimer::singleShot(kWarmUpDelayMs, &model, [&model, programDir] {
        if (!ServiceSettings::Load(programDir).ytdl || !ListHoldsPages(Column(model.items, &ListItem::url))) return;
        // Goes on by itself; a page asked for meanwhile shares the helper it starts.
        WarmUpYtDlp();
    });
}
