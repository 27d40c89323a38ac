#include "sources/video_resolver.h"

#include "platform/address_kind.h"
#include "platform/app_error.h"
#include "net/http_client.h"
#include "sources/site_recipes.h"
#include "sources/url_escaping.h"
#include "sources/yt_dlp_words.h"
#include "platform/signal_awaiter.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>
#include <optional>

namespace {

QCoro::Task<QByteArray> BodyOf(HttpClient& client, QString address, CancelToken token, HttpRequest request) {
    QCoro::Task<HttpAnswer> get = client.Get(std::move(address), std::move(token), std::move(request));
    HttpAnswer answer = co_await get;
    co_return std::move(answer.body);
}

QString HostOf(const QString& address) {
    const QString host = QUrl(address).host();
    return host.isEmpty() ? address : host;
}

bool IsWebAddress(const QString& address) {
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

PlayableVideo FromYtDlp(const QByteArray& json) {
    WebVideo web = ReadWebVideo(json);
    return PlayableVideo{{web.address, web.extras, 0}, web};
}

// What a page, a recipe or yt-dlp hands over reaches the engine only when the
// one rule lets it: never an engine-internal scheme, and a local file only
// where the user gave it.
void RefuseUnsafe(const PlayableVideo& video, AddressOrigin origin) {
    if (!EngineMayOpen(video.source.address, origin))
        throw AppError(RefusedAddressSentence(video.source.address, origin));
    for (const QString& audio : video.source.extras.audioFiles)
        if (!EngineMayOpen(audio, origin)) throw AppError(RefusedAddressSentence(audio, origin));
}

AppError YtDlpUnavailable(const ServiceSettings& settings) {
    if (!settings.ytdl)
        return AppError(QStringLiteral("yt-dlp is turned off (ytdl=0 in services.ini): only the built-in sites and "
                                       "direct video addresses play."));
    return YtDlpMissing();
}

}  // namespace

VideoResolver::VideoResolver(HttpClient& client, const ServiceSettings& settings, QObject* parent)
    : QObject(parent), client_(client), settings_(settings) {}

QString NoVideoAddressMessage(const QString& siteName) {
    return QStringLiteral("The %1 page holds no video address the player knows.").arg(siteName);
}

bool VideoResolver::YtDlpReadsPages(const ServiceSettings& settings) {
    return settings.ytdl && !YtDlpProgram().isEmpty();
}

bool VideoResolver::Holds(const QString& address) const { return KeptAnswer(address).has_value(); }

std::optional<PlayableVideo> VideoResolver::KeptAnswer(const QString& address) const {
    if (ahead_ && ahead_->address == address && ahead_->video && !ahead_->until.hasExpired()) return ahead_->video;
    return Cached(address);
}

std::optional<PlayableVideo> VideoResolver::Cached(const QString& address) const {
    const auto kept = cache_.constFind(address);
    if (kept != cache_.cend() && !kept->until.hasExpired()) return kept->video;
    return std::nullopt;
}

bool VideoResolver::LookedAhead(const QString& address) const {
    if (aheadToken_ && !aheadToken_->Canceled() && aheadRunning_ == address && resolving_.contains(address))
        return true;
    return ahead_ && ahead_->address == address && !ahead_->until.hasExpired();
}

void VideoResolver::Forget(const QString& address) {
    cache_.remove(address);
    if (ahead_ && ahead_->address == address) ahead_.reset();
}

QCoro::Task<QString> VideoResolver::ResolveVideoAddress(QString address, CancelToken token) {
    QCoro::Task<PlayableVideo> resolve = ResolvePlayable(std::move(address), std::move(token));
    PlayableVideo video = co_await resolve;
    co_return video.source.address;
}

std::optional<PlayableVideo> VideoResolver::TakeAhead(const QString& address) {
    if (!ahead_ || ahead_->address != address) return std::nullopt;
    const Ahead ahead = *std::exchange(ahead_, std::nullopt);
    if (ahead.until.hasExpired()) return std::nullopt;
    if (!ahead.video) throw AppError(ahead.failure);
    return ahead.video;
}

QCoro::Task<PlayableVideo> VideoResolver::ResolvePlayable(QString address, CancelToken token) {
    const bool lookingAhead = token == aheadToken_ && aheadRunning_ == address;
    // What the look-ahead found for this address is this play's, once.
    if (!lookingAhead)
        if (std::optional<PlayableVideo> found = TakeAhead(address)) co_return *found;
    if (const std::optional<PlayableVideo> kept = Cached(address)) co_return *kept;
    cache_.remove(address);
    if (resolving_.contains(address)) {
        // Asked for ahead and not answered yet: its answer is this one's.
        ResolveWaiter waiter;
        waiting_[address].append(&waiter);
        token->SetAbort([&waiter] { emit waiter.woken(); });
        Emitted woken(&waiter, &ResolveWaiter::woken);
        co_await woken;
        token->SetAbort({});
        // Called off, perhaps with this resolver gone: the waiter leaves the
        // list by itself (it is held there by a guarded pointer).
        token->ThrowIfCanceled();
        if (const auto it = waiting_.find(address); it != waiting_.end()) it->removeAll(&waiter);
        if (std::optional<PlayableVideo> found = TakeAhead(address)) co_return *found;
        if (const std::optional<PlayableVideo> kept = Cached(address)) co_return *kept;
        // That one failed: this request tries for itself and tells its own failure.
    }
    resolving_.insert(address);
    // A resolve called off because its asker and this resolver went ends
    // later, from the event loop: then there is nothing left to tidy.
    const auto wake = qScopeGuard([self = QPointer<VideoResolver>(this), address] {
        if (!self) return;
        self->resolving_.remove(address);
        for (const QPointer<ResolveWaiter>& waiter : self->waiting_.take(address))
            if (waiter) emit waiter->woken();
    });
    // The look-ahead's outcome is kept before anyone waiting for it wakes.
    const QDeadlineTimer until =
        cacheSeconds > 0 ? QDeadlineTimer(std::chrono::seconds(cacheSeconds)) : QDeadlineTimer(QDeadlineTimer::Forever);
    try {
        QCoro::Task<PlayableVideo> resolve = ResolveUncached(address, token);
        PlayableVideo video = co_await resolve;
        RefuseUnsafe(video, IsLocalAddress(address) ? AddressOrigin::User : AddressOrigin::Outside);
        // Web answers are kept for a while (addresses expire); local files need no keeping.
        if (IsWebAddress(address) && cacheSeconds > 0) cache_.insert(address, {video, until});
        if (lookingAhead) ahead_ = Ahead{address, video, {}, until};
        co_return video;
    } catch (const AppError& e) {
        if (lookingAhead && !token->Canceled()) ahead_ = Ahead{address, std::nullopt, e.Message(), until};
        throw;
    }
}

QCoro::Task<> VideoResolver::Prefetch(QString address, CancelToken token) {
    if (ahead_ && ahead_->address != address) ahead_.reset();
    aheadRunning_ = address;
    aheadToken_ = token;
    try {
        QCoro::Task<PlayableVideo> resolve = ResolvePlayable(address, token);
        co_await resolve;
    } catch (const RequestCanceled&) {
        // A newer look-ahead took over, or the asker is gone: `this` may be gone too.
        co_return;
    } catch (const AppError&) {
        // Kept (above) for the play of this address, which says it then.
    }
    if (aheadToken_ == token) aheadToken_.reset();
}

QCoro::Task<PlayableVideo> VideoResolver::ResolveUncached(QString address, CancelToken token) {
    if (IsLocalAddress(address)) {
        const QString path = LocalPathOf(address);
        if (!QFileInfo::exists(path)) throw AppError(QStringLiteral("The file %1 does not exist.").arg(path));
    }
    if (!EngineMayOpen(address, AddressOrigin::User))
        throw AppError(RefusedAddressSentence(address, AddressOrigin::User));
    // A stream the engine speaks to itself (rtsp:, rtmp:, mms:) has no page to read.
    if (!IsLocalAddress(address) && !IsWebAddress(address)) co_return PlayableVideo{{address, {}, 0}, {}};
    if (IsWebAddress(address) && !RecipeClaims(address.toUtf8(), settings_)) {
        QCoro::Task<PlayableVideo> web = ResolveWebPage(address, token);
        co_return co_await web;
    }
    QCoro::Task<std::optional<QString>> resolve = Resolve(address, token, true);
    const std::optional<QString> cut = co_await resolve;
    if (cut) co_return PlayableVideo{{*cut, {}, 0}, {}};
    // The recipe no longer understands its site: yt-dlp may, never a cut-out
    // of the wrong place.
    if (!YtDlpReadsPages(settings_)) throw AppError(NoVideoAddressMessage(siteName));
    QCoro::Task<PlayableVideo> ask = AskYtDlp(address, token);
    co_return co_await ask;
}

QCoro::Task<PlayableVideo> VideoResolver::ResolveWebPage(QString address, CancelToken token) {
    // yt-dlp starts at once; it is called off when the address turns out to be
    // a video itself, or when this request is.
    const CancelToken ytDlpToken = std::make_shared<RequestCancel>();
    const auto stopYtDlp = qScopeGuard([ytDlpToken] { ytDlpToken->Cancel(); });
    std::optional<QCoro::Task<QByteArray>> ytDlp;
    if (YtDlpReadsPages(settings_))
        ytDlp.emplace(RunYtDlp(YtDlpVideoArguments(address, maxHeight), ytDlpToken, ytDlpTimeoutMs));

    bool direct = false;
    std::optional<HttpFailed> fetchError;
    try {
        QCoro::Task<HttpAnswer> get = client_.Get(address, token);
        const HttpAnswer page = co_await get;
        direct = page.skipped;
    } catch (const HttpFailed& e) {
        // A page out of every reader's reach is said now, and yt-dlp's run for
        // it ends (the guard above); for the rest yt-dlp may still read it (a
        // site answers a browser and yt-dlp differently).
        if (e.Final()) throw;
        fetchError = e;
    }
    token->ThrowIfCanceled();
    if (direct) co_return PlayableVideo{{address, {}, 0}, {}};
    if (!ytDlp) {
        if (fetchError) throw *fetchError;
        throw YtDlpUnavailable(settings_);
    }
    token->SetAbort([ytDlpToken] { ytDlpToken->Cancel(); });
    QByteArray json;
    try {
        json = co_await *ytDlp;
    } catch (const YtDlpFailed& e) {
        token->SetAbort({});
        throw YtDlpPageFailure(address, e, settings_.ytdlpUpdate);
    } catch (const RequestCanceled&) {
        token->SetAbort({});
        token->ThrowIfCanceled();
        throw;
    }
    token->SetAbort({});
    token->ThrowIfCanceled();
    PlayableVideo video = FromYtDlp(json);
    siteName = HostOf(address);
    co_return video;
}

QCoro::Task<PlayableVideo> VideoResolver::AskYtDlp(QString address, CancelToken token) {
    QByteArray json;
    try {
        QCoro::Task<QByteArray> run = RunYtDlp(YtDlpVideoArguments(address, maxHeight), token, ytDlpTimeoutMs);
        json = co_await run;
    } catch (const YtDlpFailed& e) {
        throw YtDlpPageFailure(address, e, settings_.ytdlpUpdate);
    }
    co_return FromYtDlp(json);
}

QCoro::Task<std::optional<QString>> VideoResolver::Resolve(QString address, CancelToken token, bool startRedirects) {
    // Local files play as they are.
    if (IsLocalAddress(address)) co_return address;

    RecipeRun run(settings_, address.toUtf8());
    HttpClient::Request request;
    if (startRedirects)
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
    // Never a cut-out of the wrong place: the caller hands the page to yt-dlp.
    if (run.markerMissing) co_return std::nullopt;
    if (!run.leaveAsGiven) run.address = DecodeAddress(run.address);
    co_return QString::fromUtf8(run.address);
}

QCoro::Task<> VideoResolver::ContinueAfterRedirect(QString target, CancelToken token) {
    QCoro::Task<std::optional<QString>> resolve = Resolve(std::move(target), token, false);
    const std::optional<QString> cut = co_await resolve;
    if (!cut) throw AppError(NoVideoAddressMessage(siteName));
    token->ThrowIfCanceled();
    if (!EngineMayOpen(*cut, AddressOrigin::Outside))
        throw AppError(RefusedAddressSentence(*cut, AddressOrigin::Outside));
    emit redirectResolved(token, MediaSource{*cut, {}, 0}, siteName);
}
