#include "sources/video_resolver.h"

#include "platform/app_error.h"
#include "platform/http_client.h"
#include "sources/site_recipes.h"
#include "sources/url_escaping.h"

#include <QStandardPaths>

namespace {

// Restores a value when the scope ends, also by an exception.
template <typename T>
class Scoped {
public:
    Scoped(T& field, T value) : field_(field), saved_(field) { field_ = value; }
    ~Scoped() { field_ = saved_; }

private:
    T& field_;
    T saved_;
};

}  // namespace

VideoResolver::VideoResolver(HttpClient& client, const ServiceSettings& settings, PlayerHost* host)
    : client_(client), settings_(settings), host_(host) {}

QString NoVideoAddressMessage(const QString& siteName) {
    return QStringLiteral("The %1 page holds no video address the player knows.").arg(siteName);
}

bool VideoResolver::EngineResolvesPages(const ServiceSettings& settings) {
    return settings.ytdl && !QStandardPaths::findExecutable(QStringLiteral("yt-dlp")).isEmpty();
}

bool VideoResolver::IsLocalAddress(const QString& address) {
    return address.startsWith('/') || address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

QString VideoResolver::ResolveVideoAddress(const QString& address) {
    // Only one play request resolves at a time: a later one (made from the event
    // loop of an earlier one's request) calls the earlier one off.
    if (depth_ > 0) client_.CancelActive();
    ++generation_;
    pageToEngine = false;
    return Resolve(address);
}

QString VideoResolver::Resolve(const QString& address) {
    // Local files play as they are: only escaped so that the start-up text gives
    // the path back whole.
    if (IsLocalAddress(address)) {
        QByteArray path = address.toUtf8();
        path.replace("%", "%25").replace("&", "%26").replace("=", "%3D");
        return QString::fromUtf8(path);
    }

    const int generation = generation_;
    auto stillWanted = [&] {
        if (generation != generation_) throw RequestCanceled();
    };
    Scoped<int> depth(depth_, depth_ + 1);

    RecipeRun run(settings_, address.toUtf8());
    // Every address is fetched, a direct video too (its body is not read: not text).
    run.page = client_.Get(address);
    stillWanted();
    run.get = [&](const QByteArray& a) {
        QByteArray page = client_.Get(QString::fromUtf8(a));
        stillWanted();
        return page;
    };
    run.post = [&](const QByteArray& a) {
        client_.Post(QString::fromUtf8(a));
        stillWanted();
    };
    ApplySiteRecipes(run);
    if (run.siteNamed) siteName = run.siteName;
    // Never a cut-out of the wrong place: the page itself, to an engine that can
    // read pages, or a message.
    if (run.markerMissing && !EngineResolvesPages(settings_)) throw AppError(NoVideoAddressMessage(run.siteName));
    pageToEngine = run.markerMissing;
    if (!run.leaveAsGiven) run.address = DecodeForPlayer(run.address);
    return QString::fromUtf8(run.address);
}

void VideoResolver::ContinueAfterRedirect() {
    // The continuation's own resolve may meet redirects too (a loop A -> B -> A
    // would otherwise never end): those are just followed.
    if (!host_ || depth_ == 0 || inContinuation_) return;

    const QString target = client_.ResponseLocation();
    host_->SetPlayerMode(QStringLiteral("swf"));
    host_->ClearPlayer();
    StartupVariables vars;
    vars.information = host_->InformationLine();
    vars.title = host_->SelectedTitle();
    {
        Scoped<bool> nested(inContinuation_, true);
        vars.url = Resolve(target);
    }
    vars.host = siteName;
    host_->LoadPlayer(vars);
    host_->SetMovieVariable(QStringLiteral("cmdLogo"), host_->ShowLogo() ? "yes" : "no");
    host_->SetMovieVariable(QStringLiteral("cmdInfo"), host_->InfoDisplay() ? "yes" : "no");
    host_->SetPlayerLoaded(true);
    host_->SetUserStartedPlay(false);
}
