/*
 * Carries out the viewer's choices about speed, tracks, chapters, quality, saved frames and the
 * window. Most methods read the present state from the session, the playback state or the engine,
 * send the change there and show a short text on the video. Quality takes a longer way: SetQuality
 * only writes to the playback state, whose signal comes back to QualityChanged, which sets the
 * resolver's height and reloads a web item. Saving a frame is likewise answered later, by a
 * signal. Apply takes in the stored choices, and Choices gives them back with live values.
 */
#include "playback/watching_controls.h"

#include "platform/address_kind.h"
#include "playback/playback_session.h"
#include "playback/playback_state.h"
#include "player/player.h"
#include "sources/video_resolver.h"
#include "sources/yt_dlp.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

const QStringList kSubtitleEndings = {QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
                                      QStringLiteral("vtt"), QStringLiteral("sub")};

// A chapter's start counts as "this chapter" for a moment, so that "previous"
// pressed right after a jump goes back one more, as in other players.
constexpr double kChapterGrace = 1.5;

}  // namespace

// Works from the given speed and not from a table, so steps multiply up: 1 goes to 1.1, then 1.21,
// then 1.331 rounded to 1.33. Normal ignores the speed it is given.
double WatchingControls::SteppedSpeed(double now, SpeedStep step) {
    double next = now;
    switch (step) {
        case SpeedStep::Slower: next = now * 0.9; break;
        case SpeedStep::Faster: next = now * 1.1; break;
        case SpeedStep::Half: next = now / 2; break;
        case SpeedStep::Double: next = now * 2; break;
        case SpeedStep::Normal: next = 1; break;
    }
    // Hundredths: the steps come back to round figures, and say them so.
    next = std::round(next * 100) / 100;
    // Clamped after the rounding, so that rounding cannot carry the result past a limit.
    return std::clamp(next, PlaybackSession::kMinimumSpeed, PlaybackSession::kMaximumSpeed);
}

const QStringList& WatchingControls::Qualities() {
    static const QStringList qualities = {"best", "1080", "720", "480"};
    return qualities;
}

bool WatchingControls::IsSubtitleFile(const QString& path) {
    // Only the last ending counts, in either case: "film.en.SRT" gives "srt". Whether the file
    // exists is not looked at here.
    return kSubtitleEndings.contains(QFileInfo(path).suffix().toLower());
}

WatchingControls::WatchingControls(PlaybackSession& playSession, PlaybackState& state, Player& player,
                                   VideoResolver& resolver, QWidget& window, QObject* parent)
    : QObject(parent), playSession_(playSession), state_(state), player_(player), resolver_(resolver), window_(window) {
    // Quality is followed through the state's signal, so a change made elsewhere has the same
    // effect as one made through SetQuality.
    connect(&state_, &PlaybackState::qualityChanged, this, &WatchingControls::QualityChanged);
    connect(&player_, &Player::chapterChanged, this, &WatchingControls::ShowChapter);
    connect(&player_, &Player::frameSaved, this, [this](const QString& path, bool saved) {
        playSession_.ShowOnScreen(saved ? QStringLiteral("Saved %1").arg(QFileInfo(path).fileName())
                                        : QStringLiteral("The frame could not be saved."));
    });
}

void WatchingControls::Apply(const WatchingChoices& choices) {
    choices_ = choices;
    // Written as "not above 0" so that NaN is caught along with zero and negative numbers.
    if (!(choices_.speed > 0)) choices_.speed = 1;
    playSession_.subtitleWish = {choices_.subtitles, choices_.automaticCaptions};
    SetQuality(choices_.quality);
    // Read back through Quality(), because SetQuality passes over a value that is not offered. Set
    // here directly, so the height is right even if the state had nothing to signal.
    resolver_.maxHeight = QualityHeight(Quality());
    playSession_.SetSpeed(choices_.speed);
    // choices_ already holds the new value, so SetAlwaysOnTop sees no change: it sets the window's
    // flag but shows no text and emits nothing.
    SetAlwaysOnTop(choices_.alwaysOnTop);
}

WatchingChoices WatchingControls::Choices() const {
    // Speed and quality are not written back to choices_ when they change, so their live values
    // replace the copied ones. The subtitle choices stay as last applied.
    WatchingChoices now = choices_;
    now.speed = Speed();
    now.quality = Quality();
    return now;
}

void WatchingControls::StepSpeed(SpeedStep step) { SetSpeed(SteppedSpeed(Speed(), step)); }

void WatchingControls::SetSpeed(double speed) { playSession_.SetSpeed(speed); }

double WatchingControls::Speed() const { return playSession_.Speed(); }

QList<StreamTrack> WatchingControls::Tracks(StreamTrack::Kind kind) const {
    QList<StreamTrack> tracks;
    if (const VideoComponent* video = player_.Video())
        for (const StreamTrack& track : video->Tracks())
            if (track.kind == kind) tracks << track;
    return tracks;
}

void WatchingControls::SelectTrack(StreamTrack::Kind kind, int id) {
    VideoComponent* video = player_.Video();
    if (!video || !playSession_.Loaded()) return;
    video->SelectTrack(kind, id);
    const bool audio = kind == StreamTrack::Kind::Audio;
    // The name shown when no track has this id, as with the 0 that CycleTrack sends to turn
    // subtitles off.
    QString name = audio ? QStringLiteral("none") : QStringLiteral("off");
    for (const StreamTrack& track : Tracks(kind))
        if (track.id == id) name = TrackName(track);
    playSession_.ShowOnScreen((audio ? QStringLiteral("Audio: ") : QStringLiteral("Subtitles: ")) + name);
}

void WatchingControls::CycleTrack(StreamTrack::Kind kind) {
    const QList<StreamTrack> tracks = Tracks(kind);
    if (tracks.isEmpty()) {
        if (playSession_.Loaded())
            playSession_.ShowOnScreen(kind == StreamTrack::Kind::Audio ? QStringLiteral("No other audio")
                                                                       : QStringLiteral("No subtitles"));
        return;
    }
    // Stays -1 when nothing is selected, so the next one is track 0. With two subtitle tracks the
    // round is off, 0, 1, and then index 2 is past the end and gives off again.
    qsizetype at = -1;
    for (qsizetype i = 0; i < tracks.size(); ++i)
        if (tracks[i].selected) at = i;
    // Subtitles go round through "off"; sound always has a track.
    const qsizetype next = at + 1;
    if (next < tracks.size()) SelectTrack(kind, tracks[next].id);
    else if (kind == StreamTrack::Kind::Subtitle) SelectTrack(kind, 0);
    else SelectTrack(kind, tracks.first().id);
}

void WatchingControls::ToggleSubtitles() {
    VideoComponent* video = player_.Video();
    if (!video || !playSession_.Loaded()) return;
    // Kept in a variable for the text below: the engine may take the new setting later, so asking
    // it again could still give the old answer.
    const bool show = !video->SubtitlesVisible();
    video->SetSubtitlesVisible(show);
    playSession_.ShowOnScreen(show ? QStringLiteral("Subtitles shown") : QStringLiteral("Subtitles hidden"));
}

void WatchingControls::AddSubtitleFile(const QString& path) {
    VideoComponent* video = player_.Video();
    if (!video || !playSession_.Loaded()) return;
    const QFileInfo file(path);
    // An absolute path, so that the engine's reading does not depend on the working directory.
    video->AddSubtitle({file.absoluteFilePath(), QString(), file.fileName()});
    playSession_.ShowOnScreen(QStringLiteral("Subtitles: %1").arg(file.fileName()));
}

bool WatchingControls::AddDroppedSubtitles(const QStringList& paths) {
    if (paths.isEmpty() || !playSession_.Loaded()) return false;
    // The whole list is checked before the first file is added: an .srt dropped together with an
    // .mp4 returns false and adds neither.
    for (const QString& path : paths)
        if (!IsSubtitleFile(path) || !QFileInfo(path).isFile()) return false;
    for (const QString& path : paths) AddSubtitleFile(path);
    return true;
}

void WatchingControls::ShowOpenSubtitlesDialog() {
    auto* dialog = new QFileDialog(&window_, QStringLiteral("Open subtitles"));
    dialog->setObjectName("openSubtitlesDialog");
    // The dialog frees itself on closing. It must live past this method, since open() returns at
    // once.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    for (const QString& ending : kSubtitleEndings) patterns << QStringLiteral("*.") + ending;
    dialog->setNameFilters({QStringLiteral("Subtitles (%1)").arg(patterns.join(' ')), QStringLiteral("All files (*)")});
    // Where the video is, when it is a file.
    const QString playing = playSession_.CurrentTrack().address;
    if (IsLocalAddress(playing)) dialog->setDirectory(QFileInfo(LocalPathOf(playing)).absolutePath());
    // The video may have gone by the time a file is picked; AddSubtitleFile checks for that
    // itself.
    connect(dialog, &QFileDialog::fileSelected, this, &WatchingControls::AddSubtitleFile);
    dialog->open();
}

QList<Chapter> WatchingControls::Chapters() const {
    const VideoComponent* video = player_.Video();
    // An empty list also stands for "no engine" and "nothing loaded", so the callers need to test
    // only for emptiness.
    return video && playSession_.Loaded() ? video->Chapters() : QList<Chapter>();
}

void WatchingControls::NextChapter() {
    const QList<Chapter> chapters = Chapters();
    const double now = playSession_.Position();
    if (chapters.isEmpty() || !std::isfinite(now)) return;
    // Takes the first match, so it relies on chapters in ascending order. The quarter second keeps
    // a playhead just short of a start from landing there: at 59.9 a chapter at 60 is passed over
    // for the next. After the last chapter nothing happens.
    for (const Chapter& chapter : chapters)
        if (chapter.start > now + 0.25) {
            playSession_.SeekTo(chapter.start);
            return;
        }
}

void WatchingControls::PreviousChapter() {
    const QList<Chapter> chapters = Chapters();
    const double now = playSession_.Position();
    if (chapters.isEmpty() || !std::isfinite(now)) return;
    // The last match wins, again by ascending order. With chapters at 0, 60 and 120, position 125
    // goes to 120, but 121 goes to 60, as 120 is not below 119.5. Without a match it is the
    // beginning.
    double target = 0;
    for (const Chapter& chapter : chapters)
        if (chapter.start < now - kChapterGrace) target = chapter.start;
    playSession_.SeekTo(target);
}

void WatchingControls::ShowChapter(int index) {
    const QList<Chapter> chapters = Chapters();
    // The engine reports -1 when the playhead is in no chapter, and the list may have changed
    // since the signal.
    if (index < 0 || index >= chapters.size()) return;
    const QString title = chapters[index].title.trimmed();
    // The index counts from 0, the text from 1. The title is put in last, so a "%1" inside it is
    // left as it is.
    playSession_.ShowOnScreen(title.isEmpty() ? QStringLiteral("Chapter %1").arg(index + 1)
                                              : QStringLiteral("Chapter %1: %2").arg(index + 1).arg(title));
}

QString WatchingControls::FrameFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).filePath("TVRPlayer");
}

void WatchingControls::SaveFrame() {
    VideoComponent* video = player_.Video();
    if (!video || !playSession_.Loaded() || !video->HasFrame()) return;
    const QDir folder(FrameFolder());
    // Makes missing parent folders too, and succeeds when the folder is already there.
    if (!folder.mkpath(".")) {
        playSession_.ShowOnScreen(QStringLiteral("The folder %1 could not be made.").arg(folder.path()));
        return;
    }
    const QString stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd hh.mm.ss");
    QString path = folder.filePath(QStringLiteral("Frame %1.png").arg(stamp));
    // A name already on disk is not overwritten: the next tries end in "(2)", "(3)" and so on.
    for (int n = 2; QFileInfo::exists(path); ++n) path = folder.filePath(QStringLiteral("Frame %1 (%2).png").arg(stamp).arg(n));
    // Only asks for the picture; the text about success or failure comes from the frameSaved
    // handler in the constructor.
    video->SaveFrame(path);
}

QString WatchingControls::Quality() const { return state_.Quality(); }

void WatchingControls::SetQuality(const QString& quality) {
    if (Qualities().contains(quality)) state_.SetQuality(quality);
}

void WatchingControls::QualityChanged(const QString& quality) {
    // Must come before the reload, so that the resolver works with the new height. With nothing
    // loaded it simply holds for the next video.
    resolver_.maxHeight = QualityHeight(quality);
    emit qualityChanged(quality);
    if (!playSession_.Loaded()) return;
    // Only a page chooses among qualities; a file is what it is.
    const QString playing = playSession_.CurrentTrack().address;
    if (playing.isEmpty() || IsLocalAddress(playing)) return;
    playSession_.ReloadAt(playSession_.Position());
}

void WatchingControls::SetAlwaysOnTop(bool on) {
    // Compared before the new value is stored. The window's own flag is tested separately below,
    // because after Apply the two can differ.
    const bool changed = on != choices_.alwaysOnTop;
    choices_.alwaysOnTop = on;
    if (window_.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
        // Changing a window flag hides the widget in Qt, so visibility and place are noted first
        // and restored after.
        const bool shown = window_.isVisible();
        const QPoint at = window_.pos();
        // A new flag makes a new native window; the shape (its mask) goes with
        // the widget and is set on it again.
        const QRegion outline = window_.mask();
        window_.setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (!outline.isEmpty()) window_.setMask(outline);
        window_.move(at);
        if (shown) window_.show();
    }
    if (changed) {
        playSession_.ShowOnScreen(on ? QStringLiteral("Always on top") : QStringLiteral("Not on top"));
        emit alwaysOnTopChanged(on);
    }
}
