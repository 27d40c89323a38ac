#include "sources/video_resolver.h"

#include "platform/app_error.h"
#include "net/http_client.h"
#include "sources/site_recipes.h"
#include "sources/url_escaping.h"

#include <QStandardPaths>

namespace {

QCoro::Task<QByteArray> BodyOf(HttpClient& client, QString address, CancelToken token, HttpRequest request) {
    QCoro::Task<HttpAnswer> get = client.Get(std::move(address), std::move(token), std::move(request));
    HttpAnswer answer = co_await get;
    co_return std::move(answer.body);
}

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

QCoro::Task<QString> VideoResolver::ResolveVideoAddress(QString address, CancelToken token) {
    pageToEngine = false;
    return Resolve(std::move(address), std::move(token), true);
}

QCoro::Task<QString> VideoResolver::Resolve(QString address, CancelToken token, bool startRedirects) {
    // Local files play as they are: only escaped so that the start-up text gives
    // the path back whole.
    if (IsLocalAddress(address)) {
        QByteArray path = address.toUtf8();
        path.replace("%", "%25").replace("&", "%26").replace("=", "%3D");
        co_return QString::fromUtf8(path);
    }

    RecipeRun run(settings_, address.toUtf8());
    HttpClient::Request request;
    if (startRedirects && host_)
        request.onRedirect = [this, token](const QString& target) { return ContinueAfterRedirect(target, token); };
    // Every address is fetched, a direct video too (its body is not read: not text).
    // The recipes' own requests start redirects in the player as well.
    QCoro::Task<HttpAnswer> get = client_.Get(address, token, request);
    HttpAnswer page = co_await get;
    run.page = std::move(page.body);
    run.get = [this, token, request](const QByteArray& a) {
        return BodyOf(client_, QString::fromUtf8(a), token, request);
    };
    run.post = [this, token, request](const QByteArray& a) { return client_.Post(QString::fromUtf8(a), token, request); };
    QCoro::Task<> recipes = ApplySiteRecipes(run);
    co_await recipes;
    token->ThrowIfCanceled();
    if (run.siteNamed) siteName = run.siteName;
    // Never a cut-out of the wrong place: the page itself, to an engine that can
    // read pages, or a message.
    if (run.markerMissing && !EngineResolvesPages(settings_)) throw AppError(NoVideoAddressMessage(run.siteName));
    pageToEngine = run.markerMissing;
    if (!run.leaveAsGiven) run.address = DecodeForPlayer(run.address);
    co_return QString::fromUtf8(run.address);
}

QCoro::Task<> VideoResolver::ContinueAfterRedirect(QString target, CancelToken token) {
    host_->SetPlayerMode(QStringLiteral("swf"));
    host_->ClearPlayer();
    StartupVariables vars;
    vars.information = host_->InformationLine();
    vars.title = host_->SelectedTitle();
    QCoro::Task<QString> resolve = Resolve(std::move(target), token, false);
    vars.url = co_await resolve;
    vars.host = siteName;
    host_->LoadPlayer(vars);
    host_->SetMovieVariable(QStringLiteral("cmdLogo"), host_->ShowLogo() ? "yes" : "no");
    host_->SetMovieVariable(QStringLiteral("cmdInfo"), host_->InfoDisplay() ? "yes" : "no");
    host_->SetPlayerLoaded(true);
    host_->SetUserStartedPlay(false);
}
