#include "playback/playback_control.h"

#include "platform/app_error.h"
#include "net/http_client.h"
#include "sources/video_resolver.h"
#include "playback/play_order.h"

#include <algorithm>
#include <cmath>

#include <QUrl>
#include <cmath>
#include <utility>

namespace {

QString Encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// "4:05" or "1:02:03".
QString DurationText(double seconds) {
    const qint64 total = std::llround(seconds);
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (total < 3600) return QString::number(total / 60) + ':' + two(total % 60);
    return QString::number(total / 3600) + ':' + two(total / 60 % 60) + ':' + two(total % 60);
}

// What a failure sentence calls an item: its name, else its page's host or its file.
QString ItemName(const QString& title, const QString& address) {
    if (!title.trimmed().isEmpty()) return QStringLiteral("\u201c%1\u201d").arg(title.trimmed());
    const QUrl url(address);
    if (url.isLocalFile()) return url.toLocalFile();
    return url.host().isEmpty() ? address : url.host();
}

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
    : host_(host), resolver_(resolver), services_(services) {
    failureTimer_.setSingleShot(true);
    failureTimer_.setInterval(kFailureShowMs);
    // The sentence shows its whole time: a coarse timer may end up to 5 % early.
    failureTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&failureTimer_, &QTimer::timeout, &failureTimer_, [this] {
        host_.ClearFailure();
        // Moving on goes the way the end of a video does; a failed item itself
        // never counts as an end.
        if (listItem_ && host_.PlayNextFile()) PlayNextItem();
    });
}

void PlaybackControl::NewRequest() {
    failureTimer_.stop();
    host_.ClearFailure();
    failed_ = false;
    loadedAddress_.clear();
}

void PlaybackControl::Fail(const QString& message) {
    failed_ = true;
    host_.ReportFailure(message);
    failureTimer_.start();
}

void PlaybackControl::EngineFailed(const QString& reason) {
    if (failed_ || loadedAddress_.isEmpty() || Resolving()) return;
    // A kept address that no longer opens is asked for afresh next time.
    resolver_.Forget(loadedAddress_);
    Fail(QStringLiteral("The video of %1 could not be opened (%2).").arg(itemName_, reason));
}

QCoro::Task<std::optional<PlayableVideo>> PlaybackControl::Resolve(QString address, CancelToken token) {
    try {
        QCoro::Task<PlayableVideo> resolve = resolver_.ResolvePlayable(std::move(address), token);
        PlayableVideo resolved = co_await resolve;
        playRequest_.Done(token);
        co_return resolved;
    } catch (const RequestCanceled&) {
        // A later play request took over, or this one's owner is gone: nothing
        // of it may be touched now.
        co_return std::nullopt;
    } catch (const AppError& e) {
        playRequest_.Done(token);
        Fail(e.Message());
        co_return std::nullopt;
    }
}

QCoro::Task<> PlaybackControl::PlayItem(QString address, std::optional<QString> title,
                                        std::optional<QString> information) {
    const CancelToken token = playRequest_.Renew();
    // Nobody waits for this task: a failure on the way (the engine cannot be
    // loaded, say) is told here.
    try {
        NewRequest();
        listItem_ = !title.has_value();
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
            itemName_ = ItemName(vars.title, address);
            const bool user = host_.UserStartedPlay();
            QCoro::Task<std::optional<PlayableVideo>> resolve = Resolve(address, token);
            const std::optional<PlayableVideo> resolved = co_await resolve;
            if (!resolved) co_return;
            vars.url = resolved->startupAddress;
            // The page's own title and length, where yt-dlp knows them.
            if (!resolved->web.title.isEmpty()) vars.title = resolved->web.title;
            if (std::isfinite(resolved->web.duration) && resolved->web.duration > 0)
                vars.information += QStringLiteral(" \u00b7 ") + DurationText(resolved->web.duration);
            playerMode = QStringLiteral("swf");
            vars.host = resolver_.siteName;
            loadedAddress_ = address;
            host_.VideoChosen(*resolved);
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
        Fail(e.Message());
    }
}

QCoro::Task<> PlaybackControl::PreviewItem(QString address) {
    const CancelToken token = playRequest_.Renew();
    try {
        NewRequest();
        listItem_ = false;
        itemName_ = ItemName(QString(), address);
        playerMode = QStringLiteral("swf");
        host_.ClearPlayer();
        QCoro::Task<std::optional<PlayableVideo>> resolve = Resolve(address, token);
        const std::optional<PlayableVideo> resolved = co_await resolve;
        if (!resolved) co_return;
        loadedAddress_ = address;
        host_.VideoChosen(*resolved);
        host_.LoadPreview(resolved->startupAddress);
        playerLoaded = true;
    } catch (const AppError& e) {
        playRequest_.Done(token);
        Fail(e.Message());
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
        if (failed_) return;
        // The movie gives up with this status on an address that never played:
        // a failure, not an end.
        if (host_.MovieVariable(QStringLiteral("statuslbl.text")) == QLatin1String("Playing next file...")) {
            resolver_.Forget(loadedAddress_);
            Fail(QStringLiteral("The video of %1 did not start within 10 seconds.").arg(itemName_));
            return;
        }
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
