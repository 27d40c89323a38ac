#include "playback/playback_session.h"

#include "net/http_client.h"
#include "platform/address_kind.h"
#include "platform/app_error.h"
#include "playback/clock_text.h"
#include "playback/play_order.h"
#include "playback/playback_state.h"
#include "player/flash_vars.h"
#include "player/player.h"
#include "sources/service_settings.h"
#include "sources/video_resolver.h"

#include <QUrl>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The movie gives up with this status on an address that never played.
const QString kGaveUp = QStringLiteral("Playing next file...");

}  // namespace

PlaybackSession::PlaybackSession(VideoResolver& resolver, const ServiceSettings& services, Player& player,
                                 PlaybackState& state, const QString& programDir, QObject* parent)
    : QObject(parent),
      resolver_(resolver),
      services_(services),
      player_(player),
      playbackState_(state),
      programDir_(programDir) {
    setObjectName("playbackSession");
    failureTimer_.setSingleShot(true);
    failureTimer_.setInterval(kFailureShowMs);
    // The sentence shows its whole time: a coarse timer may end up to 5 % early.
    failureTimer_.setTimerType(Qt::PreciseTimer);
    connect(&failureTimer_, &QTimer::timeout, this, &PlaybackSession::FailureShown);
    positionTimer_.setInterval(500);
    connect(&positionTimer_, &QTimer::timeout, this, [this] {
        emit positionChanged(Position());
        PrefetchNext();
    });

    connect(&resolver_, &VideoResolver::redirectResolved, this,
            [this](const CancelToken& token, const MediaSource& source, const QString& siteName) {
                // Only the play asked for last may start what its redirect names.
                if (!playRequest_.Holds(token)) return;
                track_.site = siteName;
                try {
                    ShowVideo(source, request_.preview);
                } catch (const AppError& e) {
                    playRequest_.Done(token);
                    Fail(e.Message(), e.Detail());
                }
            });

    connect(&playbackState_, &PlaybackState::shuffleChanged, this, [this](bool on) { route_.SetShuffled(on); });

    connect(&player_, &Player::FSCommand, this, [this](const QString& command, const QString&) {
        if (command == QLatin1String("end")) MovieCommand(command);
    });
    connect(&player_, &Player::stateChanged, this, [this](const QString& state) {
        engineState_ = state;
        EngineSpoke();
        if (state == QLatin1String("playing")) PrefetchNext();
    });
    connect(&player_, &Player::metadataChanged, this, [this] {
        EngineSpoke();
        // A kept place is gone back to as soon as the engine has the file,
        // before its first picture.
        ResumeIfKept();
        const double length = Length();
        if (std::isfinite(length) && length > 0 && length != track_.length) {
            track_.length = length;
            emit trackChanged();
        }
    });
    connect(&player_, &Player::ended, this, [this] {
        // A video watched to its end starts from the beginning next time.
        if (!track_.address.isEmpty()) Resume().Remember(track_.address, Length(), Length());
        EngineSpoke();
    });
    connect(&player_, &Player::seeked, this, [this](double seconds) {
        // Stop pauses and rewinds: the rewind tells it from a pause.
        EngineSpoke();
        emit seeked(seconds);
        emit positionChanged(seconds);
    });
    connect(&player_, &Player::speedChanged, this, [this](double speed) {
        // The engine also tells its first speed when it starts: only a change is news.
        if (speed == std::exchange(speed_, speed)) return;
        if (loaded_) ShowOnScreen(QStringLiteral("Speed %1x").arg(speed, 0, 'g', 3));
        emit speedChanged(speed);
    });
    connect(&player_, &Player::error, this, [this](const QString& reason) {
        EngineSpoke();
        if (state_ == State::Failed || !loaded_ || Resolving()) return;
        // A kept address that no longer opens is asked for afresh next time.
        resolver_.Forget(track_.address);
        Fail(QStringLiteral("The video of %1 could not be opened (%2).").arg(ItemName(), reason));
    });
}

PlaybackSession::~PlaybackSession() = default;

ResumeStore& PlaybackSession::Resume() {
    if (!resume_) resume_ = std::make_unique<ResumeStore>(programDir_ + "resume.ini");
    return *resume_;
}

// ---- requests ----

void PlaybackSession::PlayQueue(::PlayQueue queue, bool userStarted) {
    if (queue.IsEmpty()) return;
    queue.current = std::clamp(queue.current, 0, int(queue.entries.size()) - 1);
    const int current = queue.current;
    queue_ = std::move(queue);
    route_.Start(QueueSize(), current, playbackState_.Shuffle());
    failuresInRow_ = 0;
    PlayEntry(current, userStarted);
}

void PlaybackSession::PlayEntry(int entry, bool userStarted) {
    queue_.current = entry;
    route_.MoveTo(entry);
    emit entryChanged(entry);
    const PlayQueue::Entry& item = queue_.Current();
    Start({item.address, item.title, queue_.information, userStarted, false});
}

void PlaybackSession::PlayAddress(const QString& address, const QString& title, const QString& information,
                                  bool userStarted) {
    queue_ = {};
    emit entryChanged(-1);
    Start({address, title, information, userStarted, false});
}

void PlaybackSession::Preview(const QString& address) {
    queue_ = {};
    emit entryChanged(-1);
    Start({address, QString(), QString(), false, true});
}

void PlaybackSession::Start(Request request) {
    // The same page asked for again while it is read (a second double click)
    // joins the running request instead of starting it over.
    if (state_ == State::Resolving && !loaded_ && Resolving() && request.address == request_.address &&
        request.preview == request_.preview) {
        request_.userStarted = request_.userStarted || request.userStarted;
        return;
    }
    RememberPosition();
    failureTimer_.stop();
    holdMoveOn_ = false;
    request_ = std::move(request);
    track_ = {request_.address, request_.title, request_.information, {}, std::numeric_limits<double>::quiet_NaN(), {}};
    resumeAt_ = request_.preview ? 0 : Resume().StartAt(request_.address);
    loaded_ = inMovie_ = engineSpoke_ = introRunning_ = false;
    preloaded_.clear();
    engineState_.clear();
    // The last play's sound and picture end now, not when this one is ready.
    player_.Clear();
    playbackState_.StartTrack(request_.address, request_.title);
    emit trackChanged();
    SetState(State::Resolving);
    const CancelToken token = playRequest_.Renew();
    StartIntro();
    Run(request_, token);
    // While the page is read, the engine gets ready; if it cannot, the play
    // itself says so when it loads.
    if (playRequest_.Holds(token)) {
        try {
            player_.PrepareVideo();
        } catch (const AppError&) {
        }
    }
}

QCoro::Task<std::optional<PlayableVideo>> PlaybackSession::Resolve(QString address, CancelToken token) {
    try {
        QCoro::Task<PlayableVideo> resolve = resolver_.ResolvePlayable(std::move(address), token);
        PlayableVideo resolved = co_await resolve;
        playRequest_.Done(token);
        co_return resolved;
    } catch (const RequestCanceled&) {
        // A later request or Stop took over, or its owner is gone: nothing
        // of it may be touched now.
        co_return std::nullopt;
    } catch (const HttpFailed& e) {
        // The toolkit's own words are for whoever reads the terminal, not the sentence.
        if (!e.Detail().isEmpty()) qWarning("%s (%s)", qUtf8Printable(e.Message()), qUtf8Printable(e.Detail()));
        playRequest_.Done(token);
        Fail(e.Message());
        co_return std::nullopt;
    } catch (const AppError& e) {
        playRequest_.Done(token);
        Fail(e.Message(), e.Detail());
        co_return std::nullopt;
    }
}

QCoro::Task<> PlaybackSession::Run(Request request, CancelToken token) {
    // Nobody waits for this task: a failure on the way is told here.
    try {
        if (!services_.ououMatch.isEmpty() && request.address.contains(services_.ououMatch)) {
            // The ouou site's movies play as they are, with no player movie.
            playRequest_.Done(token);
            player_.PlayDirect(MediaSource{request.address, {}, 0});
            loaded_ = true;
            co_return;
        }
        QCoro::Task<std::optional<PlayableVideo>> resolve = Resolve(request.address, token);
        const std::optional<PlayableVideo> resolved = co_await resolve;
        if (!resolved) co_return;
        if (!request.preview) {
            // The page's own title and length, where yt-dlp knows them.
            const WebVideo& web = resolved->web;
            if (!web.title.isEmpty()) track_.title = web.title;
            if (std::isfinite(web.duration) && web.duration > 0) {
                track_.length = web.duration;
                track_.information += QStringLiteral(" \u00b7 ") + ClockText(web.duration);
            }
            track_.picture = web.thumbnail;
            track_.site = resolver_.siteName;
            if (!web.address.isEmpty()) {
                playbackState_.SetTrackDetails(web.title, web.duration, web.thumbnail);
                emit trackChanged();
            }
        }
        MediaSource source = resolved->source;
        if (!request.preview) AddSubtitlesAndChapters(source, resolved->web.tracks);
        ShowVideo(source, request.preview);
    } catch (const AppError& e) {
        playRequest_.Done(token);
        Fail(e.Message(), e.Detail());
    }
}

void PlaybackSession::StartIntro() {
    introRunning_ = false;
    // The intro is for a play the user started; it runs while the page is
    // read, so it never adds to the wait nor hides the video's start.
    const bool ouou = !services_.ououMatch.isEmpty() && request_.address.contains(services_.ououMatch);
    if (request_.preview || !request_.userStarted || !playbackState_.ShowLogo() || ouou) return;
    try {
        LoadMovie(MediaSource{}, false);
    } catch (const AppError&) {
        return;  // the play's own load says what is wrong
    }
    loaded_ = false;
    introRunning_ = true;
}

void PlaybackSession::ShowVideo(const MediaSource& source, bool preview) {
    if (!std::exchange(introRunning_, false)) {
        LoadMovie(source, preview);
        return;
    }
    // The movie runs already: it learns what the page told, and the engine
    // gets the source. A video ready before the intro ends waits at its start.
    TellMovie(QStringLiteral("titel"), track_.title);
    TellMovie(QStringLiteral("host"), track_.site);
    TellMovie(QStringLiteral("informatie"), track_.information);
    TellMovie(QStringLiteral("url"), source.address);
    VideoComponent* video = player_.Video();
    if (!video) throw AppError(QStringLiteral("The video engine could not be started."));
    const bool hold = player_.GetVariable(QStringLiteral("logoPlaying")) == QLatin1String("true");
    video->Open(source);
    if (hold) {
        video->Pause();
        TellMovie(QStringLiteral("cmdPlayAfterLogo"), QStringLiteral("1"));
    }
    loaded_ = inMovie_ = true;
    engineSpoke_ = false;
}

void PlaybackSession::AddSubtitlesAndChapters(MediaSource& source, const WebVideoTracks& page) const {
    const QStringList languages = WantedLanguages(subtitleWish.language, EnvironmentLocaleName());
    if (IsLocalAddress(source.address)) {
        if (!languages.isEmpty()) source.extras.subtitles = SubtitlesBeside(LocalPathOf(source.address), languages);
        return;
    }
    source.extras.subtitles = WebSubtitlesFor(page, languages, subtitleWish.automaticCaptions);
    source.extras.chapters = page.chapters;
}

void PlaybackSession::LoadMovie(const MediaSource& source, bool preview) {
    FlashVarList variables;
    if (!preview)
        variables = {{"informatie", track_.information}, {"titel", track_.title}, {"host", track_.site}};
    if (!player_.PlayInMovie(programDir_ + "player.swf", source, variables))
        throw AppError(QStringLiteral("The player's movie (player.swf) could not be read."));
    loaded_ = inMovie_ = true;
    engineSpoke_ = false;
    // What outlives a load: the loudness and the picture's shape; and the
    // panel's size for the movie's pointer.
    TellMovie(QStringLiteral("volume"), QString::number(look.volume));
    TellMovie(QStringLiteral("muted"), look.muted ? QStringLiteral("true") : QStringLiteral("false"));
    TellMovie(QStringLiteral("cmdAspect"), look.keepAspect ? QStringLiteral("keep") : QString());
    TellMovie(QStringLiteral("cmdWidth"), QString::number(look.panel.width()));
    TellMovie(QStringLiteral("cmdHeight"), QString::number(look.panel.height()));
    // Silence that the user chose earlier is said, so it is not taken for a fault.
    if (look.muted) {
        TellMovie(QStringLiteral("cmdOsdTime"), QStringLiteral("4"));
        ShowOnScreen(QStringLiteral("Muted"));
    }
    if (preview) {
        TellMovie(QStringLiteral("cmdInfo"), QStringLiteral("no"));
        return;
    }
    // A video the user started shows the intro and the info panel as the
    // settings say; one reached by moving on shows neither.
    const bool user = request_.userStarted;
    TellMovie(QStringLiteral("cmdLogo"), user && playbackState_.ShowLogo() ? "yes" : "no");
    TellMovie(QStringLiteral("cmdInfo"), user && playbackState_.InfoDisplay() ? "yes" : "no");
}

void PlaybackSession::Fail(const QString& sentence, const QString& detail) {
    // Nothing of the failed item plays on, nor says anything of its own.
    player_.Clear();
    loaded_ = inMovie_ = introRunning_ = false;
    playbackState_.DropTrack();
    SetState(State::Failed);
    ++failuresInRow_;
    emit failed(sentence, detail);
    failureTimer_.start();
}

void PlaybackSession::FailureShown() {
    emit failureShown();
    // Moving on goes the way the end of a video does; a failed item itself
    // never counts as an end.
    if (!holdMoveOn_ && failuresInRow_ < QueueSize()) {
        if (const std::optional<int> next = EntryAfterEnd()) {
            PlayEntry(*next, false);
            return;
        }
    }
    SetState(State::Stopped);
}

// ---- the engine's news ----

void PlaybackSession::SetState(State state) {
    if (state == State::Playing) failuresInRow_ = 0;
    if (state == State::Playing) positionTimer_.start();
    else positionTimer_.stop();
    if (state_ == state) return;
    state_ = state;
    using Status = PlaybackState::Status;
    // While a page is read the user has asked to play: the desktop shows that.
    const Status status = state == State::Playing || state == State::Resolving ? Status::Playing
                          : state == State::Paused                            ? Status::Paused
                                                                              : Status::Stopped;
    playbackState_.SetStatus(status);
    emit stateChanged(state);
}

void PlaybackSession::EngineSpoke() {
    if (!loaded_ || state_ == State::Failed) return;
    const VideoComponent* video = player_.Video();
    if (!video) return;
    const double playhead = video->Playhead();
    if (video->IsPlaying()) {
        engineSpoke_ = true;
        SetState(State::Playing);
    } else if (engineState_ == QLatin1String("paused") && std::isfinite(playhead) && playhead > 0) {
        // A pause keeps its place; Stop and the end both rewind.
        engineSpoke_ = true;
        SetState(State::Paused);
    } else if (engineSpoke_ && state_ != State::Ended) {
        SetState(State::Stopped);
    }
}

void PlaybackSession::MovieCommand(const QString& command) {
    if (command != QLatin1String("end") || state_ == State::Failed || !loaded_) return;
    if (player_.GetVariable(QStringLiteral("statuslbl.text")) == kGaveUp) {
        resolver_.Forget(track_.address);
        Fail(QStringLiteral("The video of %1 did not start within 10 seconds.").arg(ItemName()));
        return;
    }
    SetState(State::Ended);
    emit ended();
    // An end right after the window's menu or exit button was used is one the
    // user did not wait for: it does not move on.
    if (std::exchange(holdMoveOn_, false)) return;
    MoveOnAfterEnd();
}

void PlaybackSession::MoveOnAfterEnd() {
    const RepeatMode repeat = playbackState_.Repeat();
    if (repeat == RepeatMode::One || (repeat == RepeatMode::All && queue_.IsEmpty())) {
        PlayAgain();
        return;
    }
    if (const std::optional<int> next = EntryAfterEnd()) PlayEntry(*next, false);
}

std::optional<int> PlaybackSession::EntryAfterEnd() const {
    const RepeatMode repeat = playbackState_.Repeat();
    if (queue_.IsEmpty() || repeat == RepeatMode::One) return std::nullopt;
    // "Skip to next" moves on; a list that repeats always does.
    if (!playbackState_.PlayNextFile() && repeat != RepeatMode::All) return std::nullopt;
    return route_.After(repeat == RepeatMode::All);
}

void PlaybackSession::PlayAgain() {
    // The end rewound the video: it plays again from its start.
    if (VideoComponent* video = player_.Video()) video->Play();
}

void PlaybackSession::ResumeIfKept() {
    VideoComponent* video = player_.Video();
    const double at = std::exchange(resumeAt_, 0);
    if (!video || at <= 0) return;
    const double total = video->TotalTime();
    if (std::isfinite(total) && at >= total * (1 - ResumeStore::kEndShare)) return;
    video->Seek(at);
    // Longer than a key's word: it comes while the intro may still cover the video.
    TellMovie(QStringLiteral("cmdOsdTime"), QStringLiteral("4"));
    ShowOnScreen("Resumed at " + ClockText(at));
}

void PlaybackSession::PrefetchNext() {
    // Near the end of an item of a queue, the one after it is resolved ahead:
    // late enough that its address has not expired when the move comes (a
    // long video outlives any kept answer), early enough for yt-dlp.
    if (state_ != State::Playing) return;
    const std::optional<int> after = EntryAfterEnd();
    if (!after || *after == queue_.current) return;
    const double length = Length(), position = Position();
    if (!std::isfinite(length) || !std::isfinite(position) || length - position > kLookAheadSeconds) return;
    const QString next = queue_.entries.at(*after).address;
    if (next.isEmpty()) return;
    // With its answer at hand, the engine opens the next item before this one
    // ends, and goes on to it without a black gap.
    if (const std::optional<PlayableVideo> kept = resolver_.KeptAnswer(next)) {
        VideoComponent* video = player_.Video();
        if (video && inMovie_ && preloaded_ != next) {
            video->Preload(kept->source);
            preloaded_ = next;
        }
        return;
    }
    // Asked once per move: a failure remembered, or one under way.
    if (resolver_.LookedAhead(next)) return;
    resolver_.Prefetch(next, prefetchRequest_.Renew());
}

QString PlaybackSession::ItemName() const {
    if (!request_.title.trimmed().isEmpty()) return QStringLiteral("\u201c%1\u201d").arg(request_.title.trimmed());
    if (IsLocalAddress(request_.address)) return LocalPathOf(request_.address);
    const QString host = QUrl(request_.address).host();
    return host.isEmpty() ? request_.address : host;
}

// ---- commands ----

bool PlaybackSession::PlayPause() {
    switch (state_) {
        case State::Resolving:
            // A page still being read plays as soon as it can; a loaded one
            // that has not started yet can be paused already.
            if (loaded_ && inMovie_) TellMovie(QStringLiteral("cmdPlay"), QStringLiteral("1"));
            return true;
        case State::Ended:
            if (!loaded_) return false;
            PlayAgain();
            return true;
        case State::Playing:
        case State::Paused:
        case State::Stopped:
            if (!loaded_) return false;
            if (inMovie_) TellMovie(QStringLiteral("cmdPlay"), QStringLiteral("1"));
            return true;
        case State::Idle:
        case State::Failed: return false;
    }
    return false;
}

void PlaybackSession::Stop() {
    RememberPosition();
    failureTimer_.stop();
    // A page still being read is called off, yt-dlp with it.
    playRequest_.Cancel();
    if (!loaded_ || state_ == State::Failed) {
        player_.Clear();
        loaded_ = inMovie_ = introRunning_ = false;
        SetState(State::Stopped);
        return;
    }
    if (inMovie_) TellMovie(QStringLiteral("cmdStop"), QStringLiteral("1"));
    // Loaded but not started yet: it stays stopped, and says so now.
    if (state_ == State::Resolving) SetState(State::Stopped);
}

void PlaybackSession::Next() {
    if (queue_.IsEmpty()) return;
    const std::optional<int> next = route_.After(playbackState_.Repeat() == RepeatMode::All);
    if (next) PlayEntry(*next, false);
}

void PlaybackSession::Previous() {
    if (!loaded_) return;
    const std::optional<int> before = queue_.IsEmpty() ? std::nullopt : route_.Before();
    const PlayOrder::Previous back = PlayOrder::Back(before, Position());
    if (back.kind == PlayOrder::Previous::Kind::PlayItem) {
        PlayEntry(back.item, false);
    } else {
        SeekTo(0);
    }
}

bool PlaybackSession::CanGoNext() const {
    return !queue_.IsEmpty() && route_.After(playbackState_.Repeat() == RepeatMode::All).has_value();
}

bool PlaybackSession::CanGoPrevious() const { return loaded_; }

double PlaybackSession::Position() const {
    const VideoComponent* video = player_.Video();
    return video && loaded_ ? video->Playhead() : std::nan("");
}

double PlaybackSession::Length() const {
    const VideoComponent* video = player_.Video();
    return video && loaded_ ? video->TotalTime() : std::nan("");
}

void PlaybackSession::SeekBy(double seconds) {
    if (!loaded_) return;
    const double now = Position();
    if (!std::isfinite(now)) return;
    SeekTo(std::max(0.0, now + seconds));
}

void PlaybackSession::SeekTo(double seconds) {
    VideoComponent* video = player_.Video();
    if (!video || !loaded_) return;
    video->Seek(seconds);
    const double total = video->TotalTime();
    ShowOnScreen(ClockText(seconds) + (std::isfinite(total) && total > 0 ? " / " + ClockText(total) : QString()));
}

void PlaybackSession::SeekToPercent(double percent) {
    // The movie takes only positive percentages; the start is the smallest one.
    if (ShowsPlayerMovie()) TellMovie(QStringLiteral("cmdSeek"), QString::number(std::max(1e-6, percent), 'g', 12));
}

// The skips are written whatever the player shows; only the player movie reads them.
void PlaybackSession::SkipBack() { TellMovie(QStringLiteral("cmdSkip5bw"), QStringLiteral("1")); }
void PlaybackSession::SkipForward() { TellMovie(QStringLiteral("cmdSkip5fw"), QStringLiteral("1")); }

void PlaybackSession::ReloadAt(double seconds) {
    if (request_.address.isEmpty() || request_.preview) return;
    resolver_.Forget(request_.address);
    Request again = request_;
    again.userStarted = false;
    Start(again);
    // Start took the kept place of the item; this one is newer.
    resumeAt_ = std::isfinite(seconds) ? std::max(0.0, seconds) : 0;
}

void PlaybackSession::SetSpeed(double speed) {
    if (!std::isfinite(speed)) return;
    player_.SetSpeed(std::clamp(speed, kMinimumSpeed, kMaximumSpeed));
}

void PlaybackSession::TellMovie(const QString& name, const QString& value) { player_.SetVariable(name, value); }

void PlaybackSession::ShowOnScreen(const QString& text) { TellMovie(QStringLiteral("cmdOsd"), text); }

void PlaybackSession::RememberPosition() {
    const VideoComponent* video = player_.Video();
    // A stopped or ended video was rewound: its place was kept then.
    if (!video || !loaded_ || track_.address.isEmpty() || (state_ != State::Playing && state_ != State::Paused))
        return;
    Resume().Remember(track_.address, video->Playhead(), video->TotalTime());
}
