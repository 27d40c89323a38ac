/*
 * A widget that shows either a movie drawn by a runtime or a plain video drawn from the engine's
 * frames, and passes the engine's signals on as its own. A new play first goes through Drop, which
 * ends the previous one, then either through StartMovie or straight to the engine. The mode set
 * there decides what paintEvent draws. The engine is made on first need and kept between plays,
 * while a runtime lasts for one play and is released before the engine it was given.
 */
#include "player/player.h"

#include <QFileInfo>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "platform/address_kind.h"
#include "player/flash_vars.h"
#include "player/movie/movie_file.h"
#include "player/mpv/mpv_video_component.h"

// The default factory is only stored here, so libmpv is not loaded until EnsureVideo calls it.
Player::Player(QWidget* parent) : QWidget(parent), videoFactory_([] { return CreateMpvVideoComponent(); }) {
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    clock_.setTimerType(Qt::PreciseTimer);
    connect(&clock_, &QTimer::timeout, this, &Player::AdvanceFrame);
}

Player::~Player() {
    // The runtime was made with a reference to the engine, so it must go first.
    runtime_.reset();
    video_.reset();
}

void Player::SetMovieFactory(MovieFactory factory) { movieFactory_ = std::move(factory); }

void Player::SetVideoFactory(VideoFactory factory) {
    // Releases the runtime before its engine is destroyed. The next EnsureVideo uses the new
    // factory and carries volume and speed over.
    Drop();
    video_.reset();
    videoFactory_ = std::move(factory);
}

VideoComponent& Player::EnsureVideo() {
    if (video_) return *video_;
    // If the factory throws, video_ stays null and the next call tries again.
    video_ = videoFactory_();
    VideoComponent* video = video_.get();
    connect(video, &VideoComponent::frameReady, this, qOverload<>(&QWidget::update));
    connect(video, &VideoComponent::stateChanged, this, &Player::stateChanged);
    connect(video, &VideoComponent::metadataChanged, this, &Player::metadataChanged);
    connect(video, &VideoComponent::seeked, this, &Player::seeked);
    connect(video, &VideoComponent::ended, this, &Player::ended);
    connect(video, &VideoComponent::error, this, &Player::error);
    connect(video, &VideoComponent::speedChanged, this, &Player::speedChanged);
    connect(video, &VideoComponent::tracksChanged, this, &Player::tracksChanged);
    connect(video, &VideoComponent::chaptersChanged, this, &Player::chaptersChanged);
    connect(video, &VideoComponent::chapterChanged, this, &Player::chapterChanged);
    connect(video, &VideoComponent::frameSaved, this, &Player::frameSaved);
    // Volume and speed may have been set before an engine existed, so the stored values are
    // applied now.
    video->SetVolume(volume_, muted_);
    if (speed_ != 1) video->SetSpeed(speed_);
    return *video_;
}

void Player::Drop() {
    clock_.stop();
    // Makes commands still queued from the previous load stale; see StartMovie.
    ++loads_;
    runtime_.reset();
    // Must run before mode_ is reset, because the old mode tells whether the engine may still hold
    // a play to unload.
    if (video_ && mode_ != Mode::Empty) video_->Load(QString());
    mode_ = Mode::Empty;
    setCursor(Qt::ArrowCursor);
    update();
}

void Player::SetMovie(const QString& path) {
    Drop();
    movie_ = path;

    // A local path (or file: address) names a file; anything else is an
    // address for the video engine.
    const QString local = IsLocalAddress(path) ? LocalPathOf(path) : QString();
    if (!local.isEmpty() && !QFileInfo(local).isFile()) return;  // missing: stays empty
    if (path.isEmpty()) return;

    if (!local.isEmpty()) {
        // A local file that does not read as a movie falls through and is loaded by the engine as
        // a video.
        if (const MovieFile* file = MovieAt(local)) {
            const FlashVarList variables = ParseFlashVars(flashVars_);
            MediaSource source;
            // There is no early exit, so if "url" occurs twice the last value wins.
            for (const auto& [name, value] : variables)
                if (name == QLatin1String("url")) source.address = value;
            StartMovie(*file, variables, source);
            return;
        }
    }
    VideoComponent& video = EnsureVideo();
    // Set only after EnsureVideo returns, so a throwing factory leaves the player Empty.
    mode_ = Mode::Video;
    video.Load(local.isEmpty() ? path : local);
}

// Returns false when the movie file is missing or unreadable; the previous play has already been
// dropped by then.
bool Player::PlayInMovie(const QString& moviePath, const MediaSource& source, const FlashVarList& variables) {
    Drop();
    movie_ = moviePath;
    flashVars_.clear();
    const MovieFile* file = MovieAt(moviePath);
    if (!file) return false;
    StartMovie(*file, variables, source);
    return true;
}

void Player::PlayDirect(const MediaSource& source) {
    Drop();
    movie_ = source.address;
    flashVars_.clear();
    if (source.address.isEmpty()) return;
    VideoComponent& video = EnsureVideo();
    mode_ = Mode::Video;
    video.Open(source);
}

void Player::Clear() {
    Drop();
    movie_.clear();
    flashVars_.clear();
}

const MovieFile* Player::MovieAt(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return nullptr;
    // The player movie is loaded for every play: its file is read once and
    // again only when it is rewritten.
    if (readMovie_.path != path || readMovie_.modified != info.lastModified()) {
        readMovie_ = {path, info.lastModified(), ReadMovieFile(path)};
    }
    // A failed read is remembered too. The pointer leads into readMovie_, so it holds only until
    // another file is read.
    return readMovie_.file ? &*readMovie_.file : nullptr;
}

void Player::StartMovie(const MovieFile& file, const FlashVarList& variables, const MediaSource& source) {
    if (!movieFactory_) {
        qWarning("Player: no movie runtime for %s", qPrintable(movie_));
        return;
    }
    VideoComponent& video = EnsureVideo();
    runtime_ = movieFactory_(file, video);
    if (!runtime_) return;
    mode_ = Mode::Movie;
    // Connected before Start so that commands sent while starting are caught. Queuing lets a
    // receiver begin another play, which destroys the runtime, without doing so inside the
    // runtime's own signal.
    connect(runtime_.get(), &MovieRuntime::FSCommand, this,
            [this, load = loads_](const QString& command, const QString& args) {
                // Delivered from the event loop, and only while that load is still shown.
                QMetaObject::invokeMethod(
                    this,
                    [this, load, command, args] {
                        // For example, a command queued during load 4 is discarded once Drop has
                        // raised loads_ to 5.
                        if (loads_ == load) emit FSCommand(command, args);
                    },
                    Qt::QueuedConnection);
            });
    // A "url" given by the caller is kept; otherwise the source's address is put first.
    FlashVarList shown = variables;
    if (std::none_of(shown.begin(), shown.end(), [](const auto& v) { return v.first == QLatin1String("url"); }))
        shown.prepend({QStringLiteral("url"), source.address});
    runtime_->Start(shown);
    // The play goes straight to the engine; the movie only shows around it.
    video.Open(source);
    // Whole milliseconds: 24 frames a second gives 41. A rate of 0 counts as 1, which avoids
    // dividing by zero.
    clock_.start(1000 / std::max(1, runtime_->FrameRate()));
    UpdateCursor();
    update();
}

void Player::SetVariable(const QString& name, const QString& value) {
    if (runtime_) runtime_->SetVariable(name, value);
}

QString Player::GetVariable(const QString& name) const {
    return runtime_ ? runtime_->GetVariable(name) : QString();
}

// No real progress is measured: anything being shown counts as fully loaded.
int Player::PercentLoaded() const { return mode_ == Mode::Empty ? 0 : 100; }

void Player::SetVolume(int percent, bool muted) {
    volume_ = percent;
    muted_ = muted;
    if (video_) video_->SetVolume(percent, muted);
}

void Player::SetSpeed(double speed) {
    speed_ = speed;
    if (video_) video_->SetSpeed(speed);
}

void Player::Stop() { clock_.stop(); }

void Player::Zoom(int) { update(); }

void Player::AdvanceFrame() {
    if (!runtime_) return;
    runtime_->AdvanceFrame();
    UpdateCursor();
    update();
}

// The smaller ratio wins, so the whole stage fits. A 400x200 stage in an 800x600 widget has ratios
// 2 and 3, is shown at 800x400 and starts at (0, 100).
QRectF Player::StageRect() const {
    const QSizeF stage = runtime_ ? runtime_->StageSize() : QSizeF(width(), height());
    const double scale = std::min(width() / stage.width(), height() / stage.height());
    const QSizeF shown = stage * scale;
    return QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

// Inverse of the painting transform: in that example, widget point (400, 300) becomes stage point
// (200, 100). Points in the black border fall outside the stage.
QPointF Player::ToStage(QPointF pos) const {
    if (!runtime_) return pos;
    const QRectF stage = StageRect();
    const double scale = stage.width() / runtime_->StageSize().width();
    return (pos - stage.topLeft()) / scale;
}

void Player::UpdateCursor() {
    const bool visible = !runtime_ || runtime_->PointerVisible();
    // True when the present shape contradicts the wanted one, so the cursor is set only on a
    // change.
    if ((cursor().shape() == Qt::BlankCursor) == visible)
        setCursor(visible ? Qt::ArrowCursor : Qt::BlankCursor);
}

void Player::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (mode_ == Mode::Movie && runtime_) {
        // The stage keeps its shape and is scaled to fit, black outside.
        const QRectF stage = StageRect();
        // The clip is in widget coordinates, so it has to be set before the painter is moved and
        // scaled.
        painter.setClipRect(stage);
        painter.translate(stage.topLeft());
        const double scale = stage.width() / runtime_->StageSize().width();
        painter.scale(scale, scale);
        runtime_->Paint(painter);
        if (video_ && video_->HasFrame()) emit VideoPainted();
    } else if (mode_ == Mode::Video && video_ && video_->HasFrame()) {
        QSizeF shown = video_->VideoSize();
        // With no usable video size the whole widget is filled. Otherwise 1920x1080 in 800x600
        // becomes 800x450, with 75 pixels of black above and below.
        if (shown.isEmpty()) shown = size();
        shown.scale(size(), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                            shown);
        // The aligned rectangle rounds outwards, so the requested frame is never smaller than the
        // target.
        const QImage frame = video_->Frame(target.toAlignedRect().size());
        if (!frame.isNull()) {
            painter.drawImage(target, frame);
            emit VideoPainted();
        }
    }
}

void Player::mouseMoveEvent(QMouseEvent* event) {
    if (runtime_) runtime_->PointerMoved(ToStage(event->position()));
}

void Player::mousePressEvent(QMouseEvent* event) {
    if (runtime_ && event->button() == Qt::LeftButton)
        runtime_->PointerPressed(ToStage(event->position()));
}

void Player::mouseReleaseEvent(QMouseEvent* event) {
    if (runtime_ && event->button() == Qt::LeftButton) {
        runtime_->PointerReleased(ToStage(event->position()));
        // A click can change whether the pointer is shown, so this does not wait for the next
        // tick.
        UpdateCursor();
    }
}

void Player::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit DoubleClicked();
}
