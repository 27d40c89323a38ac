#include "player/mpv/mpv_video_component.h"

#include <QHash>
#include <QObject>
#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/address_kind.h"
#include "platform/app_error.h"
#include "player/mpv/mpv_library.h"

namespace {

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// The protocols FFmpeg may use on its own; the brackets keep the commas inside
// one value of mpv's key=value list.
constexpr const char* kLavfProtocols =
    "protocol_whitelist=[http,https,tls,tcp,udp,rtp,crypto,httpproxy,rtmp,rtmps,rtmpt,rtmpe,rtmpte,rtsp,rtsps,"
    "mmsh,mmst,srtp]";

enum PropertyId : uint64_t {
    kTimePos = 1,
    kDuration,
    kPause,
    kEofReached,
    kFileSize,
    kCacheState,
    kWidth,
    kHeight,
    kSpeed,
    kTrackList,
    kChapterList,
    kSubVisibility,
};

// The reply to a subtitle file added: the next one is added only then, as
// the engine loads added files side by side and numbers them as they come.
constexpr uint64_t kSubtitleAdded = 999;
// Replies to commands whose outcome is awaited count up from here.
constexpr uint64_t kFirstReply = 1000;

// A value of an mpv map node by its key, or null.
const mpv_node* Entry(const mpv_node& map, const char* key) {
    if (map.format != MPV_FORMAT_NODE_MAP) return nullptr;
    for (int i = 0; i < map.u.list->num; ++i)
        if (!std::strcmp(map.u.list->keys[i], key)) return &map.u.list->values[i];
    return nullptr;
}

QString TextOf(const mpv_node* node) {
    return node && node->format == MPV_FORMAT_STRING ? QString::fromUtf8(node->u.string) : QString();
}

double NumberOf(const mpv_node* node) {
    if (!node) return kUnknown;
    if (node->format == MPV_FORMAT_DOUBLE) return node->u.double_;
    if (node->format == MPV_FORMAT_INT64) return double(node->u.int64);
    return kUnknown;
}

bool FlagOf(const mpv_node* node) { return node && node->format == MPV_FORMAT_FLAG && node->u.flag; }

// The items of an array property as it arrived with a change.
QList<const mpv_node*> Items(const mpv_event_property& property) {
    QList<const mpv_node*> items;
    if (property.format != MPV_FORMAT_NODE || !property.data) return items;
    const auto* node = static_cast<const mpv_node*>(property.data);
    if (node->format != MPV_FORMAT_NODE_ARRAY) return items;
    for (int i = 0; i < node->u.list->num; ++i) items << &node->u.list->values[i];
    return items;
}

class MpvVideoComponent final : public VideoComponent {
public:
    explicit MpvVideoComponent(const MpvOptions& options);
    ~MpvVideoComponent() override;

    void Open(const MediaSource& source) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(double seconds) override;
    void SetVolume(int percent, bool muted) override;
    void Preload(const MediaSource& next) override;
    double Playhead() const override { return timePos_; }
    double TotalTime() const override { return duration_; }
    double BytesLoaded() const override;
    double BytesTotal() const override;
    bool IsPlaying() const override { return state_ == "playing"; }
    QSize VideoSize() const override { return videoSize_; }
    bool HasFrame() const override { return hasFrame_; }
    QImage Frame(QSize size) override;
    void SetSpeed(double speed) override;
    double Speed() const override { return speed_; }
    QList<StreamTrack> Tracks() const override { return tracks_; }
    void SelectTrack(StreamTrack::Kind kind, int id) override;
    void AddSubtitle(const SubtitleFile& file) override;
    void SetSubtitlesVisible(bool visible) override { SetFlag("sub-visibility", visible); }
    bool SubtitlesVisible() const override { return subtitlesVisible_; }
    QList<Chapter> Chapters() const override { return fileChapters_.isEmpty() ? sourceChapters_ : fileChapters_; }
    int CurrentChapter() const override { return chapter_; }
    void SaveFrame(const QString& path) override;

    QString Property(const char* name) const;

private:
    static void OnWakeup(void* self);
    static void OnRenderUpdate(void* self);
    void DrainEvents();
    void RenderUpdate();
    void HandleProperty(const mpv_event_property& property, uint64_t id);
    void FileEnded(const mpv_event_end_file& end);
    void WentOnToPreloaded();
    bool TakeOver(const MediaSource& source);
    void PlaybackRestarted();
    void UpdateState();
    void SetState(const QString& state);
    void Render(QSize size);
    void SetFlag(const char* name, bool value);
    void SetList(const char* name, const QStringList& values);
    // Adds the files one after another, in the order given; the first is shown.
    void LoadSubtitles(const QList<SubtitleFile>& files);
    void LoadNextSubtitle();
    void ReadTracks(const mpv_event_property& property);
    void ReadChapters(const mpv_event_property& property);
    void FollowChapter();
    void CommandReplied(uint64_t id, int result);

    const MpvLibrary& api_;
    mpv_handle* mpv_ = nullptr;
    mpv_render_context* render_ = nullptr;
    std::atomic<bool> eventsQueued_{false};
    std::atomic<bool> renderQueued_{false};

    int pendingStarts_ = 0;
    // The source opened last, the one appended after it, and the one the
    // engine went on to by itself (it waits, paused, for the play that takes it).
    MediaSource current_;
    std::optional<MediaSource> preloaded_;
    std::optional<MediaSource> wentOnTo_;
    QString wentOnError_;
    // Counts loads, so that news about one file is not sent after the next began.
    int loads_ = 0;
    bool loaded_ = false;
    bool restarted_ = false;
    // A seek asked before playback first started lands with that start.
    bool seekBeforeStart_ = false;
    bool paused_ = false;
    bool stopped_ = false;
    bool eof_ = false;
    bool cacheEof_ = false;
    double timePos_ = kUnknown;
    double duration_ = kUnknown;
    double fileSize_ = kUnknown;
    double streamPos_ = kUnknown;
    double cacheEnd_ = kUnknown;
    QSize videoSize_;
    QString state_;
    bool hasFrame_ = false;
    bool frameDirty_ = false;
    QImage frame_;
    QSize renderSize_{64, 36};
    double speed_ = 1;
    QList<StreamTrack> tracks_;
    bool subtitlesVisible_ = true;
    // Offered with the file once it has loaded (the first one shows).
    QList<SubtitleFile> pendingSubtitles_;
    // Files still to add to the file playing, each with whether it shows.
    QList<QPair<SubtitleFile, bool>> subtitlesToAdd_;
    bool addingSubtitle_ = false;
    QList<Chapter> fileChapters_;
    QList<Chapter> sourceChapters_;
    int chapter_ = -1;
    uint64_t nextReply_ = kFirstReply;
    QHash<uint64_t, QString> framesSaving_;
};

MpvVideoComponent::MpvVideoComponent(const MpvOptions& options)
    : api_(options.library.isEmpty() ? LoadMpvLibrary() : LoadMpvLibrary(options.library)) {
    // libmpv refuses to run with a locale that writes decimal commas.
    std::setlocale(LC_NUMERIC, "C");
    mpv_ = api_.create();
    if (!mpv_) throw AppError("The video engine could not be started.");
    const std::pair<const char*, const char*> settings[] = {
        {"vo", "libmpv"},     {"idle", "yes"},          {"keep-open", "yes"},
        {"keepaspect", "no"}, {"volume", "100"},    {"volume-max", "130"},        {"cache", "yes"},
        {"cache-pause-wait", "0.1"}, {"hwdec", "no"},
        {"osc", "no"},        {"load-scripts", "no"},   {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"}, {"terminal", "no"}, {"sub-auto", "no"},
        {"audio-display", "no"}, {"sw-fast", "yes"},
        // A source appended before the end is opened while the current one ends.
        {"prefetch-playlist", "yes"},
    };
    for (const auto& [name, value] : settings) api_.set_option_string(mpv_, name, value);
    // FFmpeg opens what a stream names by itself (HLS segments and keys, DASH
    // parts): only over the network, never a local file or a device.
    api_.set_option_string(mpv_, "demuxer-lavf-o", kLavfProtocols);
    api_.set_option_string(mpv_, "ytdl", options.ytdl ? "yes" : "no");
    if (!options.audioOutput.isEmpty())
        api_.set_option_string(mpv_, "ao", options.audioOutput.toUtf8().constData());
    if (api_.initialize(mpv_) < 0) {
        api_.terminate_destroy(mpv_);
        throw AppError("The video engine could not be started.");
    }

    api_.observe_property(mpv_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    api_.observe_property(mpv_, kDuration, "duration", MPV_FORMAT_DOUBLE);
    api_.observe_property(mpv_, kPause, "pause", MPV_FORMAT_FLAG);
    api_.observe_property(mpv_, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    api_.observe_property(mpv_, kFileSize, "file-size", MPV_FORMAT_INT64);
    api_.observe_property(mpv_, kCacheState, "demuxer-cache-state", MPV_FORMAT_NODE);
    api_.observe_property(mpv_, kWidth, "dwidth", MPV_FORMAT_INT64);
    api_.observe_property(mpv_, kHeight, "dheight", MPV_FORMAT_INT64);
    api_.observe_property(mpv_, kSpeed, "speed", MPV_FORMAT_DOUBLE);
    api_.observe_property(mpv_, kTrackList, "track-list", MPV_FORMAT_NODE);
    api_.observe_property(mpv_, kChapterList, "chapter-list", MPV_FORMAT_NODE);
    api_.observe_property(mpv_, kSubVisibility, "sub-visibility", MPV_FORMAT_FLAG);

    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (api_.render_context_create(&render_, mpv_, params) < 0) {
        api_.terminate_destroy(mpv_);
        throw AppError("The video engine could not be started.");
    }
    api_.render_context_set_update_callback(render_, &MpvVideoComponent::OnRenderUpdate, this);
    api_.set_wakeup_callback(mpv_, &MpvVideoComponent::OnWakeup, this);
}

MpvVideoComponent::~MpvVideoComponent() {
    api_.set_wakeup_callback(mpv_, nullptr, nullptr);
    api_.render_context_set_update_callback(render_, nullptr, nullptr);
    api_.render_context_free(render_);
    api_.terminate_destroy(mpv_);
}

// Both callbacks run on libmpv's threads: they must not call into libmpv, so
// they only queue the work to the engine's (the GUI) thread, once until it has run.
void MpvVideoComponent::OnWakeup(void* self) {
    auto* me = static_cast<MpvVideoComponent*>(self);
    if (!me->eventsQueued_.exchange(true))
        QMetaObject::invokeMethod(me, [me] { me->DrainEvents(); }, Qt::QueuedConnection);
}

void MpvVideoComponent::OnRenderUpdate(void* self) {
    auto* me = static_cast<MpvVideoComponent*>(self);
    if (!me->renderQueued_.exchange(true))
        QMetaObject::invokeMethod(me, [me] { me->RenderUpdate(); }, Qt::QueuedConnection);
}

void MpvVideoComponent::Preload(const MediaSource& next) {
    // Only what the current source's options also fit: the extras and the
    // start are options of the engine, and an appended file takes them as
    // they are (their list forms would split addresses at their colons).
    if (!loaded_ || !EngineMayOpen(next.address, AddressOrigin::User) || next.extras != current_.extras ||
        next.startAt > 0 || current_.startAt > 0)
        return;
    if (preloaded_ && preloaded_->address == next.address) return;
    const QByteArray url = next.address.toUtf8();
    const char* clear[] = {"playlist-clear", nullptr};
    api_.command_async(mpv_, 0, clear);
    const char* append[] = {"loadfile", url.constData(), "append", nullptr};
    if (api_.command_async(mpv_, 0, append) >= 0) preloaded_ = next;
}

// The current file ended and the engine went on to the preloaded one: the end
// is told as any end, and the new file waits at its start for its play.
void MpvVideoComponent::WentOnToPreloaded() {
    wentOnTo_ = std::exchange(preloaded_, std::nullopt);
    wentOnError_.clear();
    SetFlag("pause", true);
    stopped_ = true;
    const int load = loads_;
    SetState("stopped");
    if (load == loads_) emit ended();
    ++loads_;
    loaded_ = restarted_ = seekBeforeStart_ = eof_ = cacheEof_ = false;
    timePos_ = duration_ = fileSize_ = streamPos_ = cacheEnd_ = kUnknown;
    // The last picture stays until the new file's first one: no black between.
}

// The play of the file the engine went on to: it goes on from there.
bool MpvVideoComponent::TakeOver(const MediaSource& source) {
    if (!wentOnTo_ || wentOnTo_->address != source.address || wentOnTo_->extras != source.extras) return false;
    current_ = *std::exchange(wentOnTo_, std::nullopt);
    stopped_ = false;
    SetFlag("pause", false);
    state_.clear();
    // Its news so far is told again to whoever listens now.
    const int load = loads_;
    const QString failed = std::exchange(wentOnError_, QString());
    QMetaObject::invokeMethod(
        this,
        [this, load, failed] {
            if (load != loads_) return;
            if (!failed.isEmpty()) {
                emit error(failed);
                return;
            }
            if (std::isfinite(duration_)) emit metadataChanged();
            UpdateState();
        },
        Qt::QueuedConnection);
    return true;
}

void MpvVideoComponent::Open(const MediaSource& source) {
    const QString& address = source.address;
    if (wentOnTo_) {
        // Between the end and the next play the file gone on to waits silently.
        if (address.isEmpty()) {
            SetFlag("pause", true);
            return;
        }
        if (TakeOver(source)) return;
        wentOnTo_.reset();
    }
    preloaded_.reset();
    current_ = source;
    ++loads_;
    loaded_ = restarted_ = seekBeforeStart_ = paused_ = stopped_ = eof_ = cacheEof_ = false;
    timePos_ = duration_ = fileSize_ = streamPos_ = cacheEnd_ = kUnknown;
    videoSize_ = QSize();
    hasFrame_ = frameDirty_ = false;
    frame_ = QImage();
    state_.clear();
    const bool hadChapters = !Chapters().isEmpty();
    const bool hadTracks = !tracks_.isEmpty();
    tracks_.clear();
    fileChapters_.clear();
    sourceChapters_ = source.extras.chapters;
    pendingSubtitles_ = source.extras.subtitles;
    subtitlesToAdd_.clear();
    chapter_ = -1;
    if (hadTracks) emit tracksChanged();
    if (hadChapters || !sourceChapters_.isEmpty()) emit chaptersChanged();
    if (address.isEmpty()) {
        const char* stop[] = {"stop", nullptr};
        api_.command_async(mpv_, 0, stop);
        return;
    }
    // The last gate: whatever path an address took, the engine itself opens
    // no internal scheme (edl:, lavfi:, av:...) and no device or pipe.
    QStringList refused;
    for (const QString& part : QStringList{address} + source.extras.audioFiles)
        if (!EngineMayOpen(part, AddressOrigin::User)) refused << part;
    if (!refused.isEmpty()) {
        const char* stop[] = {"stop", nullptr};
        api_.command_async(mpv_, 0, stop);
        const QString sentence = RefusedAddressSentence(refused.first(), AddressOrigin::User);
        const int load = loads_;
        QMetaObject::invokeMethod(
            this, [this, sentence, load] { if (load == loads_) emit error(sentence); }, Qt::QueuedConnection);
        return;
    }
    SetFlag("pause", false);
    // The extras and the start are options of the engine: set (or emptied)
    // before every file.
    SetList("audio-files", source.extras.audioFiles);
    SetList("http-header-fields", source.extras.httpHeaders);
    const QByteArray start = source.startAt > 0 ? QByteArray::number(source.startAt, 'f', 3) : QByteArray("none");
    char* startText = const_cast<char*>(start.constData());
    api_.set_property_async(mpv_, 0, "start", MPV_FORMAT_STRING, &startText);
    const QByteArray url = address.toUtf8();
    // Nothing appended earlier may follow this file.
    const char* clear[] = {"playlist-clear", nullptr};
    api_.command_async(mpv_, 0, clear);
    const char* load[] = {"loadfile", url.constData(), "replace", nullptr};
    if (api_.command_async(mpv_, 0, load) >= 0) ++pendingStarts_;
}

void MpvVideoComponent::SetFlag(const char* name, bool value) {
    int flag = value ? 1 : 0;
    api_.set_property_async(mpv_, 0, name, MPV_FORMAT_FLAG, &flag);
}

// A list option as a node array: its values may hold the commas and colons
// that the option's text form would split at.
void MpvVideoComponent::SetList(const char* name, const QStringList& values) {
    std::vector<QByteArray> texts;
    for (const QString& value : values) texts.push_back(value.toUtf8());
    std::vector<mpv_node> items(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        items[i].format = MPV_FORMAT_STRING;
        items[i].u.string = texts[i].data();
    }
    mpv_node_list list{int(items.size()), items.data(), nullptr};
    mpv_node node;
    node.format = MPV_FORMAT_NODE_ARRAY;
    node.u.list = &list;
    api_.set_property_async(mpv_, 0, name, MPV_FORMAT_NODE, &node);
}

void MpvVideoComponent::Play() {
    stopped_ = false;
    SetFlag("pause", false);
}

void MpvVideoComponent::Pause() { SetFlag("pause", true); }

void MpvVideoComponent::Stop() {
    stopped_ = true;
    SetFlag("pause", true);
    if (paused_) UpdateState();
}

void MpvVideoComponent::Seek(double seconds) {
    if (!loaded_ || !std::isfinite(seconds)) return;
    // A negative absolute seek would count from the end.
    const QByteArray target = QByteArray::number(std::max(0.0, seconds), 'f', 3);
    if (!restarted_) seekBeforeStart_ = true;
    const char* seek[] = {"seek", target.constData(), "absolute", nullptr};
    api_.command_async(mpv_, 0, seek);
}

void MpvVideoComponent::SetVolume(int percent, bool muted) {
    double volume = percent;
    api_.set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &volume);
    SetFlag("mute", muted);
}

double MpvVideoComponent::BytesLoaded() const {
    if (std::isfinite(fileSize_)) return cacheEof_ ? fileSize_ : streamPos_;
    // Without a size, the cached range against the duration gives the share.
    return cacheEof_ ? duration_ : cacheEnd_;
}

double MpvVideoComponent::BytesTotal() const {
    return std::isfinite(fileSize_) ? fileSize_ : duration_;
}

void MpvVideoComponent::DrainEvents() {
    eventsQueued_ = false;
    for (;;) {
        mpv_event* event = api_.wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE) break;
        switch (event->event_id) {
        case MPV_EVENT_START_FILE:
            if (pendingStarts_ > 0) --pendingStarts_;
            else if (preloaded_) WentOnToPreloaded();
            break;
        case MPV_EVENT_FILE_LOADED:
            if (pendingStarts_ == 0) {
                loaded_ = true;
                LoadSubtitles(std::exchange(pendingSubtitles_, {}));
            }
            break;
        case MPV_EVENT_COMMAND_REPLY:
            CommandReplied(event->reply_userdata, event->error);
            break;
        case MPV_EVENT_END_FILE:
            if (pendingStarts_ == 0) FileEnded(*static_cast<mpv_event_end_file*>(event->data));
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            if (pendingStarts_ == 0 && loaded_) PlaybackRestarted();
            break;
        case MPV_EVENT_PROPERTY_CHANGE:
            // The speed belongs to the engine, not to a file: never stale.
            if (event->reply_userdata == kSpeed) {
                const auto& property = *static_cast<mpv_event_property*>(event->data);
                if (property.format == MPV_FORMAT_DOUBLE && property.data) {
                    speed_ = *static_cast<double*>(property.data);
                    emit speedChanged(speed_);
                }
                break;
            }
            // Changes of a file that was replaced in the meantime are stale.
            if (pendingStarts_ == 0)
                HandleProperty(*static_cast<mpv_event_property*>(event->data), event->reply_userdata);
            break;
        default:
            break;
        }
    }
    UpdateState();
}

void MpvVideoComponent::FileEnded(const mpv_event_end_file& end) {
    if (end.reason != MPV_END_FILE_REASON_ERROR) return;
    loaded_ = false;
    const char* reason = api_.error_string(end.error);
    const QString message = reason ? QString::fromUtf8(reason) : QStringLiteral("unknown error");
    // A file gone on to by itself fails for its own play, not the one that ended.
    if (wentOnTo_) {
        wentOnError_ = message;
        return;
    }
    emit error(message);
}

// libmpv restarts playback once when a file starts and once after every seek
// that lands (several seeks asked in a row may land as one).
void MpvVideoComponent::PlaybackRestarted() {
    const bool start = !restarted_ && !seekBeforeStart_;
    restarted_ = true;
    seekBeforeStart_ = false;
    if (start) return;
    // The playhead is read now: its property change may come after this event.
    double position = 0;
    if (api_.get_property(mpv_, "time-pos", MPV_FORMAT_DOUBLE, &position) >= 0) timePos_ = position;
    emit seeked(timePos_);
}

void MpvVideoComponent::HandleProperty(const mpv_event_property& property, uint64_t id) {
    // MPV_FORMAT_NONE: the property has no value now (nothing loaded, unknown).
    const bool has = property.format != MPV_FORMAT_NONE && property.data;
    const auto real = [&] { return has ? *static_cast<double*>(property.data) : kUnknown; };
    const auto integer = [&] { return has ? double(*static_cast<int64_t*>(property.data)) : kUnknown; };
    const auto flag = [&] { return has && *static_cast<int*>(property.data) != 0; };
    switch (id) {
    case kTimePos:
        timePos_ = real();
        FollowChapter();
        break;
    case kTrackList:
        ReadTracks(property);
        break;
    case kChapterList:
        ReadChapters(property);
        break;
    case kSubVisibility:
        subtitlesVisible_ = flag();
        break;
    case kDuration: {
        const bool fresh = !std::isfinite(duration_);
        duration_ = real();
        if (fresh && std::isfinite(duration_)) emit metadataChanged();
        break;
    }
    case kPause:
        paused_ = flag();
        break;
    case kEofReached:
        eof_ = flag();
        break;
    case kFileSize:
        fileSize_ = integer();
        break;
    case kCacheState: {
        cacheEof_ = false;
        if (has && property.format == MPV_FORMAT_NODE) {
            const mpv_node* node = static_cast<mpv_node*>(property.data);
            if (node->format == MPV_FORMAT_NODE_MAP) {
                for (int i = 0; i < node->u.list->num; ++i) {
                    const char* key = node->u.list->keys[i];
                    const mpv_node& value = node->u.list->values[i];
                    if (!std::strcmp(key, "eof") && value.format == MPV_FORMAT_FLAG)
                        cacheEof_ = value.u.flag;
                    else if (!std::strcmp(key, "cache-end") && value.format == MPV_FORMAT_DOUBLE)
                        cacheEnd_ = value.u.double_;
                }
            }
        }
        int64_t pos = 0;
        if (api_.get_property(mpv_, "stream-pos", MPV_FORMAT_INT64, &pos) >= 0)
            streamPos_ = std::max(std::isfinite(streamPos_) ? streamPos_ : 0.0, double(pos));
        break;
    }
    case kWidth:
    case kHeight: {
        int64_t w = 0, h = 0;
        api_.get_property(mpv_, "dwidth", MPV_FORMAT_INT64, &w);
        api_.get_property(mpv_, "dheight", MPV_FORMAT_INT64, &h);
        videoSize_ = QSize(int(w), int(h));
        break;
    }
    }
}

void MpvVideoComponent::UpdateState() {
    if (!loaded_) return;
    // A file that ends before it ever played (a cut-off download, a stray
    // header) reports nothing: to the movie it is an address that would not open.
    if (eof_ && state_.isEmpty()) return;
    if (eof_ && state_ == "playing") {
        // The end: back to the start, paused, and say so once.
        stopped_ = true;
        eof_ = false;
        SetFlag("pause", true);
        const char* rewind[] = {"seek", "0", "absolute", nullptr};
        api_.command_async(mpv_, 0, rewind);
        // A listener may load the next file at once; the end is this file's only.
        const int load = loads_;
        SetState("stopped");
        if (load == loads_) emit ended();
        return;
    }
    if (stopped_) {
        if (!state_.isEmpty()) SetState("stopped");
    } else if (paused_) {
        if (!state_.isEmpty()) SetState("paused");
    } else if (restarted_) {
        SetState("playing");
    }
}

void MpvVideoComponent::SetState(const QString& state) {
    if (state_ == state) return;
    state_ = state;
    emit stateChanged(state);
}

void MpvVideoComponent::RenderUpdate() {
    renderQueued_ = false;
    if (api_.render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) {
        // Drawn at once at the size last asked for, so libmpv never waits on us.
        Render(renderSize_);
        if (videoSize_.isValid() && !videoSize_.isEmpty()) {
            hasFrame_ = true;
            emit frameReady();
        }
    }
}

void MpvVideoComponent::Render(QSize size) {
    const int width = std::clamp(size.width(), 1, 8192);
    const int height = std::clamp(size.height(), 1, 8192);
    // 64-byte aligned rows let the software renderer take its fast path.
    const size_t stride = (size_t(width) * 4 + 63) & ~size_t(63);
    void* pixels = std::aligned_alloc(64, stride * height);
    if (!pixels) return;
    int sizeParam[2] = {width, height};
    size_t strideParam = stride;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, sizeParam},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &strideParam},
        {MPV_RENDER_PARAM_SW_POINTER, pixels},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (api_.render_context_render(render_, params) < 0) {
        std::free(pixels);
        return;
    }
    // The engine leaves the fourth byte undefined (often 0), but an RGB32 image
    // must be opaque: on a translucent window (the skin's outline under a
    // compositor, Wayland) those bytes would show the desktop through the video.
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(static_cast<uchar*>(pixels) + stride * size_t(y));
        for (int x = 0; x < width; ++x) row[x] |= 0xff000000u;
    }
    frame_ = QImage(static_cast<uchar*>(pixels), width, height, qsizetype(stride),
                    QImage::Format_RGB32, [](void* p) { std::free(p); }, pixels);
}

QImage MpvVideoComponent::Frame(QSize size) {
    if (!hasFrame_ || size.isEmpty()) return {};
    if (size != renderSize_ || frame_.isNull()) {
        renderSize_ = size;
        Render(size);
    }
    return frame_;
}

void MpvVideoComponent::SetSpeed(double speed) {
    if (!std::isfinite(speed) || speed <= 0) return;
    api_.set_property_async(mpv_, 0, "speed", MPV_FORMAT_DOUBLE, &speed);
}

void MpvVideoComponent::SelectTrack(StreamTrack::Kind kind, int id) {
    const char* name = kind == StreamTrack::Kind::Audio ? "aid" : "sid";
    const QByteArray value = id > 0 ? QByteArray::number(id) : QByteArray("no");
    char* text = const_cast<char*>(value.constData());
    api_.set_property_async(mpv_, 0, name, MPV_FORMAT_STRING, &text);
}

void MpvVideoComponent::AddSubtitle(const SubtitleFile& file) {
    if (loaded_) {
        subtitlesToAdd_.append({file, true});
        LoadNextSubtitle();
    } else {
        pendingSubtitles_.prepend(file);
    }
}

void MpvVideoComponent::LoadSubtitles(const QList<SubtitleFile>& files) {
    subtitlesToAdd_.clear();
    for (qsizetype i = 0; i < files.size(); ++i) subtitlesToAdd_.append({files[i], i == 0});
    LoadNextSubtitle();
}

void MpvVideoComponent::LoadNextSubtitle() {
    if (addingSubtitle_ || subtitlesToAdd_.isEmpty()) return;
    const auto [file, show] = subtitlesToAdd_.takeFirst();
    const QByteArray address = file.address.toUtf8();
    const QByteArray title = file.title.toUtf8();
    const QByteArray language = file.language.toUtf8();
    const char* add[] = {"sub-add", address.constData(), show ? "select" : "auto", title.constData(),
                         language.constData(), nullptr};
    addingSubtitle_ = api_.command_async(mpv_, kSubtitleAdded, add) >= 0;
    if (!addingSubtitle_) LoadNextSubtitle();
}

void MpvVideoComponent::SaveFrame(const QString& path) {
    const uint64_t reply = nextReply_++;
    framesSaving_.insert(reply, path);
    const QByteArray file = path.toUtf8();
    // "video": the decoded picture at its own size, without subtitles or overlays.
    const char* shot[] = {"screenshot-to-file", file.constData(), "video", nullptr};
    if (api_.command_async(mpv_, reply, shot) < 0) CommandReplied(reply, -1);
}

void MpvVideoComponent::CommandReplied(uint64_t id, int result) {
    if (id == kSubtitleAdded) {
        addingSubtitle_ = false;
        LoadNextSubtitle();
        return;
    }
    const auto saving = framesSaving_.constFind(id);
    if (saving == framesSaving_.constEnd()) return;
    const QString path = *saving;
    framesSaving_.erase(saving);
    emit frameSaved(path, result >= 0);
}

void MpvVideoComponent::ReadTracks(const mpv_event_property& property) {
    QList<StreamTrack> tracks;
    for (const mpv_node* item : Items(property)) {
        const QString type = TextOf(Entry(*item, "type"));
        if (type != QLatin1String("audio") && type != QLatin1String("sub")) continue;
        StreamTrack track;
        track.kind = type == QLatin1String("audio") ? StreamTrack::Kind::Audio : StreamTrack::Kind::Subtitle;
        track.id = int(NumberOf(Entry(*item, "id")));
        track.language = TextOf(Entry(*item, "lang"));
        track.title = TextOf(Entry(*item, "title"));
        track.selected = FlagOf(Entry(*item, "selected"));
        track.external = FlagOf(Entry(*item, "external"));
        tracks << track;
    }
    if (tracks == tracks_) return;
    tracks_ = tracks;
    emit tracksChanged();
}

void MpvVideoComponent::ReadChapters(const mpv_event_property& property) {
    QList<Chapter> chapters;
    for (const mpv_node* item : Items(property)) {
        const double start = NumberOf(Entry(*item, "time"));
        if (std::isfinite(start)) chapters.append({start, TextOf(Entry(*item, "title"))});
    }
    if (chapters == fileChapters_) return;
    fileChapters_ = chapters;
    emit chaptersChanged();
    FollowChapter();
}

void MpvVideoComponent::FollowChapter() {
    const QList<Chapter> chapters = Chapters();
    int now = -1;
    if (std::isfinite(timePos_))
        for (int i = 0; i < chapters.size() && chapters[i].start <= timePos_ + 0.001; ++i) now = i;
    if (now == chapter_) return;
    chapter_ = now;
    emit chapterChanged(now);
}

QString MpvVideoComponent::Property(const char* name) const {
    char* value = api_.get_property_string(mpv_, name);
    const QString text = value ? QString::fromUtf8(value) : QString();
    api_.free(value);
    return text;
}

}  // namespace

std::unique_ptr<VideoComponent> CreateMpvVideoComponent(const MpvOptions& options) {
    return std::make_unique<MpvVideoComponent>(options);
}

QString MpvProperty(const VideoComponent& engine, const char* name) {
    const auto* mpv = dynamic_cast<const MpvVideoComponent*>(&engine);
    return mpv ? mpv->Property(name) : QString();
}
