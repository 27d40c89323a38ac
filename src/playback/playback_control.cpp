#include "playback/playback_control.h"

#include "platform/app_error.h"
#include "net/http_client.h"
#include "sources/video_resolver.h"
#include "playback/play_order.h"

#include <algorithm>
#include <cmath>

#include <QUrl>
#include <utility>

namespace {

QString Encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

}  // namespace

int MovieNumber(const PlaybackHost& host, const QString& name) {
    const QString text = host.MovieVariable(name);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

QString StartupText(const StartupVariables& vars) {
    return "url=" + vars.url + "&informatie=" + Encoded(vars.information) + "&titel=" + Encoded(vars.title) +
           "&host=" + Encoded(vars.host);
}

PlaybackControl::PlaybackControl(PlaybackHost& host, VideoResolver& resolver, const ServiceSettings& services)
    : host_(host), resolver_(resolver), services_(services) {}

QCoro::Task<std::optional<QString>> PlaybackControl::Resolve(QString address, CancelToken token) {
    try {
        QCoro::Task<QString> resolve = resolver_.ResolveVideoAddress(std::move(address), token);
        QString resolved = co_await resolve;
        playRequest_.Done(token);
        co_return resolved;
    } catch (const RequestCanceled&) {
        // A later play request took over, or this one's owner is gone: nothing
        // of it may be touched now.
        co_return std::nullopt;
    } catch (const AppError& e) {
        playRequest_.Done(token);
        host_.ReportFailure(e.Message());
        co_return std::nullopt;
    }
}

QCoro::Task<> PlaybackControl::PlayItem(QString address, std::optional<QString> title,
                                        std::optional<QString> information) {
    const CancelToken token = playRequest_.Renew();
    // Nobody waits for this task: a failure on the way (the engine cannot be
    // loaded, say) is told here.
    try {
        pageSiteForEngine_.clear();
        host_.DropMovie();
        if (!services_.ououMatch.isEmpty() && address.contains(services_.ououMatch)) {
            playRequest_.Done(token);
            host_.LoadMovie(address);
            playerMode = QStringLiteral("swffile");
        } else {
            // What the player is told comes from the moment of the request, not
            // from whatever the user clicked while the page was fetched.
            StartupVariables vars;
            vars.information = information ? *information : host_.InformationLine();
            vars.title = title ? *title : host_.SelectedTitle();
            const bool user = host_.UserStartedPlay();
            QCoro::Task<std::optional<QString>> resolve = Resolve(address, token);
            const std::optional<QString> resolved = co_await resolve;
            if (!resolved) co_return;
            vars.url = *resolved;
            playerMode = QStringLiteral("swf");
            pageSiteForEngine_ = resolver_.pageToEngine ? resolver_.siteName : QString();
            vars.host = resolver_.siteName;
            host_.LoadPlayer(vars);
            const QSize panel = host_.PanelSize();
            host_.SetMovieVariable(QStringLiteral("cmdWidth"), QString::number(panel.width()));
            host_.SetMovieVariable(QStringLiteral("cmdHeight"), QString::number(panel.height()));
            // A video the user started shows the intro and the info panel as the
            // settings say; one reached by moving on shows neither.
            host_.SetMovieVariable(QStringLiteral("cmdLogo"), user && host_.ShowLogo() ? "yes" : "no");
            host_.SetMovieVariable(QStringLiteral("cmdInfo"), user && host_.InfoDisplay() ? "yes" : "no");
        }
        playerLoaded = true;
        host_.SetUserStartedPlay(false);
    } catch (const AppError& e) {
        playRequest_.Done(token);
        host_.ReportFailure(e.Message());
    }
}

QCoro::Task<> PlaybackControl::PreviewItem(QString address) {
    const CancelToken token = playRequest_.Renew();
    try {
        playerMode = QStringLiteral("swf");
        host_.ClearPlayer();
        QCoro::Task<std::optional<QString>> resolve = Resolve(std::move(address), token);
        const std::optional<QString> resolved = co_await resolve;
        if (!resolved) co_return;
        host_.LoadPreview(*resolved);
        playerLoaded = true;
    } catch (const AppError& e) {
        playRequest_.Done(token);
        host_.ReportFailure(e.Message());
    }
}

void PlaybackControl::PlayNextItem() {
    host_.SetUserStartedPlay(false);
    const std::optional<int> next = PlayOrder::Next(host_.PlayingItem(), host_.PlayingItemCount());
    if (next) host_.PlayListItem(*next);
}

void PlaybackControl::PlayPreviousItem() {
    if (!playerLoaded) return;
    const PlayOrder::Previous back = PlayOrder::Back(host_.PlayingItem(), host_.PlayingItemCount(), host_.Position());
    if (back.kind == PlayOrder::Previous::Kind::PlayItem) {
        host_.SetUserStartedPlay(false);
        host_.PlayListItem(back.item);
    } else {
        host_.SeekTo(0);
    }
}

bool PlaybackControl::CanGoNext() const {
    return PlayOrder::Next(host_.PlayingItem(), host_.PlayingItemCount()).has_value();
}

bool PlaybackControl::CanGoPrevious() const { return playerLoaded; }

void PlaybackControl::SeekBy(double seconds) {
    if (!playerLoaded) return;
    const double now = host_.Position();
    if (!std::isfinite(now)) return;
    host_.SeekTo(std::max(0.0, now + seconds));
}

void PlaybackControl::PlayerFSCommand(const QString& command, const QString& args) {
    if (command == QLatin1String("end")) {
        // The movie gives up on an address that never played with this status.
        if (!pageSiteForEngine_.isEmpty() && host_.MovieVariable(QStringLiteral("statuslbl.text")) == "Playing next file...")
            throw AppError(NoVideoAddressMessage(std::exchange(pageSiteForEngine_, QString())));
        if (!host_.UserStartedPlay() && host_.PlayNextFile()) PlayNextItem();
    } else if (command == QLatin1String("volume")) {
        bool ok = false;
        const int level = args.toInt(&ok);
        if (ok) host_.SetVolumeLevel(level);
    } else if (command == QLatin1String("closefs")) {
        host_.LeaveFullscreen();
    } else if (command == QLatin1String("openfs")) {
        host_.EnterFullscreen();
    } else if (command == QLatin1String("playerclick")) {
        const int x = MovieNumber(host_, QStringLiteral("controls.mousex.text"));
        const int y = MovieNumber(host_, QStringLiteral("controls.mousey.text"));
        host_.ShowPlayerMenu(QPoint(x, y));
    }
}

void PlaybackControl::PlayCommand() {
    if (ShowsPlayerMovie()) host_.SetMovieVariable(QStringLiteral("cmdPlay"), QStringLiteral("1"));
}

void PlaybackControl::StopCommand() {
    if (ShowsPlayerMovie()) host_.SetMovieVariable(QStringLiteral("cmdStop"), QStringLiteral("1"));
}

// The skips are written whatever the player shows; only the player movie reads them.
void PlaybackControl::SkipBack() { host_.SetMovieVariable(QStringLiteral("cmdSkip5bw"), QStringLiteral("1")); }

void PlaybackControl::SkipForward() { host_.SetMovieVariable(QStringLiteral("cmdSkip5fw"), QStringLiteral("1")); }
