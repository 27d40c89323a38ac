#pragma once

#include "platform/request_slot.h"
#include "playback/play_order.h"
#include "playback/play_queue.h"
#include "playback/resume_store.h"
#include "playback/subtitle_choice.h"
#include "player/media_source.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>
#include <limits>
#include <memory>
#include <optional>

class PlaybackState;
class Player;
class VideoResolver;
struct PlayableVideo;
struct ServiceSettings;

// One play from request to end: the request (an entry of a queue, an address
// from outside, a preview), the resolve of its page, the load into the player
// and the engine's news until it ends or fails. A newer request or Stop calls
// the running one off at once, its page reading and yt-dlp included. Whoever
// shows a play (the list, the player panel, the desktop) listens to its
// signals; it never calls up into them.
class PlaybackSession : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,       // nothing asked yet
        Resolving,  // the page is read; nothing plays yet
        Playing,
        Paused,
        Stopped,    // stopped by the user, or after a failure
        Ended,      // played to its end
        Failed,     // its sentence is showing
    };
    Q_ENUM(State)

    // What plays, as the desktop and the info panel know it.
    struct Track {
        QString address;      // the item's own address
        QString title;        // the item's name, then the page's own title
        QString information;  // the line under the title
        QString site;         // the site's or host's name
        double length = std::numeric_limits<double>::quiet_NaN();
        QString picture;      // the page's picture, when it names one
    };

    // What a load tells the player movie beside the address; the window keeps
    // it current.
    struct MovieLook {
        QSize panel{579, 322};
        int volume = 100;
        bool muted = false;
        bool keepAspect = true;
    };

    // `programDir` is read at each play (start-up finds it after construction).
    PlaybackSession(VideoResolver& resolver, const ServiceSettings& services, Player& player,
                    PlaybackState& state, const QString& programDir, QObject* parent = nullptr);
    ~PlaybackSession() override;

    // Plays the queue's current entry. `userStarted`: asked for by the user
    // (a double click, Play), so the intro and the info panel show as the
    // settings say; a play reached by moving on shows neither.
    void PlayQueue(::PlayQueue queue, bool userStarted);
    // One address from outside the list (the desktop, a search result's
    // play), known by `title` and `information`.
    void PlayAddress(const QString& address, const QString& title, const QString& information, bool userStarted);
    // A search result: the player movie with only the video's address, no
    // information display.
    void Preview(const QString& address);

    // Play or pause. After an end the item plays again from its start.
    // False when there is nothing to play (the caller may pick something).
    bool PlayPause();
    void Stop();
    // The queue's order (by index or shuffled): the item after the one
    // playing, nothing after the last unless the list repeats. Previous goes
    // to the item before within the first seconds of an item, and later
    // starts the item again.
    void Next();
    void Previous();
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    // Jumps: by `seconds` from where the video is (held at the start), to a
    // place, and the movie's own skips.
    void SeekBy(double seconds);
    void SeekTo(double seconds);
    void SeekToPercent(double percent);
    void SkipBack();
    void SkipForward();
    // The next end does not move on (the user is busy with the window's
    // buttons); a play lifts it.
    void HoldMoveOn() { holdMoveOn_ = true; }
    // Where the item playing was left, kept for its next play.
    void RememberPosition();
    // Plays the item playing again from `seconds` (a new quality, say): its
    // page is read afresh.
    void ReloadAt(double seconds);
    // How fast videos play (1 is their own pace), kept for the next ones;
    // the engine's answer comes as speedChanged.
    void SetSpeed(double speed);
    double Speed() const { return speed_; }
    static constexpr double kMinimumSpeed = 0.25;
    static constexpr double kMaximumSpeed = 4;
    // A command variable of the player movie (picture modes, the on-screen
    // display); nothing while no movie runs.
    void TellMovie(const QString& name, const QString& value);
    // A short word on the video.
    void ShowOnScreen(const QString& text);

    State CurrentState() const { return state_; }
    const Track& CurrentTrack() const { return track_; }
    // The queue entry playing (-1 when what plays is no entry of a queue).
    int CurrentEntry() const { return queue_.IsEmpty() ? -1 : queue_.current; }
    int QueueSize() const { return int(queue_.entries.size()); }
    // Where the video is now, in seconds (NaN while unknown), and its length.
    double Position() const;
    double Length() const;
    // Something is loaded into the player (a movie or the engine).
    bool Loaded() const { return loaded_; }
    // The player movie shows it (it has the bar, the status fields, full screen).
    bool ShowsPlayerMovie() const { return loaded_ && inMovie_; }
    // Whether the request made last is still reading its page.
    bool Resolving() const { return playRequest_.Busy(); }
    ResumeStore& Resume();

    MovieLook look;
    // Which subtitles a video gets as it starts.
    SubtitleWish subtitleWish;

    // How long a failure's sentence shows before the queue moves on (with
    // "Skip to next" on) or stops.
    static constexpr int kFailureShowMs = 3000;
    // How long before an item's end the next one is resolved ahead.
    static constexpr double kLookAheadSeconds = 30;

signals:
    void stateChanged(PlaybackSession::State state);
    // A new play started (its title and address known), or what plays got its
    // page's title, length or picture.
    void trackChanged();
    // The queue entry now playing (list marks follow it).
    void entryChanged(int entry);
    // Where the video is, twice a second while it plays and after each jump.
    void positionChanged(double seconds);
    // A jump has landed (not the playhead running on).
    void seeked(double seconds);
    void ended();
    // One sentence for the user, shown for kFailureShowMs; `detail` is the
    // tool's own words behind it (for a tooltip), or empty.
    void failed(const QString& sentence, const QString& detail);
    void failureShown();
    // The engine plays at a new speed.
    void speedChanged(double speed);

private:
    struct Request {
        QString address;
        QString title;
        QString information;
        bool userStarted = false;
        bool preview = false;
    };
    // Moving within the queue: its entry `entry` plays.
    void PlayEntry(int entry, bool userStarted);
    void Start(Request request);
    QCoro::Task<> Run(Request request, CancelToken token);
    QCoro::Task<std::optional<PlayableVideo>> Resolve(QString address, CancelToken token);
    void LoadMovie(const MediaSource& source, bool preview);
    // The intro, started with the request when it is to show.
    void StartIntro();
    // Hands the resolved source over: to the running intro's movie, or in a new load.
    void ShowVideo(const MediaSource& source, bool preview);
    // The subtitles and chapters a source gets beside its video.
    void AddSubtitlesAndChapters(MediaSource& source, const WebVideoTracks& page) const;
    void Fail(const QString& sentence, const QString& detail = {});
    void SetState(State state);
    void EngineSpoke();
    void MovieCommand(const QString& command);
    void ResumeIfKept();
    void FailureShown();
    void PrefetchNext();
    // What an end does: the item again (Repeat One), the entry that follows
    // (nothing after the last unless the list repeats), or nothing.
    void MoveOnAfterEnd();
    std::optional<int> EntryAfterEnd() const;
    void PlayAgain();
    // What the failure sentences call the item playing.
    QString ItemName() const;

    VideoResolver& resolver_;
    const ServiceSettings& services_;
    Player& player_;
    PlaybackState& playbackState_;
    const QString& programDir_;

    ::PlayQueue queue_;
    PlayRoute route_;
    // Failed plays one after the other: a repeating list of items that all
    // fail stops once each has had its turn.
    int failuresInRow_ = 0;
    Request request_;
    Track track_;
    State state_ = State::Idle;
    RequestSlot playRequest_;
    RequestSlot prefetchRequest_;
    bool loaded_ = false;
    bool inMovie_ = false;
    bool holdMoveOn_ = false;
    bool introRunning_ = false;  // the movie shows the intro; no source yet
    QString preloaded_;          // the next item handed to the engine ahead
    bool engineSpoke_ = false;  // of the file loaded last
    QString engineState_;
    double resumeAt_ = 0;
    double speed_ = 1;
    std::unique_ptr<ResumeStore> resume_;
    QTimer failureTimer_;
    QTimer positionTimer_;
};
