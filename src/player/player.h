#pragma once

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "player/media_source.h"
#include "player/movie/movie_file.h"
#include "player/movie_runtime.h"
#include "player/video_component.h"

#include <optional>

// The player control the main window hosts in its player panel. Setting Movie
// to a movie file of ours runs that movie (see SetMovieFactory); any other file
// or address is handed to the video engine as it is; a missing file leaves the
// control empty. The host talks to a running movie through variables and hears
// from it through FSCommand; the video engine's news (state, seeks, the end,
// errors) comes out of the control as its own signals, whichever engine runs.
class Player : public QWidget {
    Q_OBJECT

public:
    explicit Player(QWidget* parent = nullptr);
    ~Player() override;

    // Who runs the movie files the control loads, and which video engine they
    // get. The engine is created on first use; the default is libmpv.
    void SetMovieFactory(MovieFactory factory);
    void SetVideoFactory(VideoFactory factory);

    // Loads a movie file or an address by its name, the movie with the
    // start-up text set before (the player's own plays use the typed calls
    // below; this is how other movies and tests reach it).
    void SetMovie(const QString& path);
    QString Movie() const { return movie_; }
    void SetFlashVars(const QString& text) { flashVars_ = text; }
    QString FlashVars() const { return flashVars_; }

    // Hands `source` to the engine, typed, with the movie file `moviePath`
    // running around it with `variables` (it shows the play, it does not open
    // it). False when the movie file is missing or unreadable (the control is
    // then empty).
    bool PlayInMovie(const QString& moviePath, const MediaSource& source, const FlashVarList& variables);
    // Hands `source` to the engine with no movie around it.
    void PlayDirect(const MediaSource& source);
    // Drops whatever is shown: the sound and picture of the last play end.
    void Clear();

    // Makes the engine now, if not made yet (it takes a moment; a play that waits
    // for its address can have it made meanwhile). Throws AppError as a load would.
    void PrepareVideo() { EnsureVideo(); }

    void SetVariable(const QString& name, const QString& value);
    QString GetVariable(const QString& name) const;
    // 100 while a movie or a video is loaded, else 0.
    int PercentLoaded() const;
    // The engine's loudness and mute, now and for any engine made later.
    void SetVolume(int percent, bool muted);
    // The engine's speed, now and for any engine made later.
    void SetSpeed(double speed);
    // Halts the movie's frames until the next load.
    void Stop();
    // The view always shows the whole stage; any zoom resets to it.
    void Zoom(int percent);

    // How the host sees the control as a window.
    bool Visible() const { return isVisible(); }
    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void BringToFront() { raise(); }
    void SetFocus() { setFocus(Qt::OtherFocusReason); }
    void Repaint() { repaint(); }
    void Refresh() { repaint(); }

    // The running movie, if any (tests and the host's diagnostics).
    MovieRuntime* RunningMovie() const { return runtime_.get(); }
    VideoComponent* Video() const { return video_.get(); }
    // Advances the movie by one frame at once, as the clock does every 40 ms.
    void AdvanceFrame();

signals:
    // Raised by the movie; always delivered after the event that caused it.
    void FSCommand(const QString& command, const QString& args);
    // A picture of the video has just been drawn.
    void VideoPainted();
    // The left button was double-clicked on the control.
    void DoubleClicked();

    // The video engine's news, as VideoComponent tells it.
    void stateChanged(const QString& state);
    void metadataChanged();
    void seeked(double seconds);
    void ended();
    void error(const QString& message);
    void speedChanged(double speed);
    void tracksChanged();
    void chaptersChanged();
    void chapterChanged(int index);
    void frameSaved(const QString& path, bool saved);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class Mode { Empty, Movie, Video };

    void Drop();
    VideoComponent& EnsureVideo();
    // The movie file at `path`, read again only when it changed on disk.
    const MovieFile* MovieAt(const QString& path);
    void StartMovie(const MovieFile& file, const FlashVarList& variables, const MediaSource& source);
    QRectF StageRect() const;
    QPointF ToStage(QPointF pos) const;
    void UpdateCursor();

    MovieFactory movieFactory_;
    VideoFactory videoFactory_;
    std::unique_ptr<VideoComponent> video_;
    std::unique_ptr<MovieRuntime> runtime_;
    Mode mode_ = Mode::Empty;
    QString movie_;
    QString flashVars_;
    struct ReadMovie {
        QString path;
        QDateTime modified;
        std::optional<MovieFile> file;
    } readMovie_;
    // Counts loads, so that a dropped movie's queued commands are not delivered.
    int loads_ = 0;
    QTimer clock_;
    int volume_ = 100;
    bool muted_ = false;
    double speed_ = 1;
};
