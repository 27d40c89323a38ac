/*
 * Runs the player's screen as a movie that its host steers through named variables. The host
 * writes them with SetVariable, and AdvanceFrame reads them on the next frame, drives the
 * VideoComponent and resets the commands it has carried out. Results go back through GetVariable
 * and the FSCommand signal. Pointer events arrive between frames and work on rectangles derived
 * from the same stage size that places the picture. Start must come before the first frame, since
 * it sets the sizes and connects the video's signals.
 */
#include "playback/player_movie.h"

#include <algorithm>
#include <cmath>

#include "player/movie/movie_file.h"
#include "player/player.h"
#include "player/video_component.h"

namespace {

// These dotted names are plain keys in vars_, not paths; GetVariable finds them by its final
// lookup.
const QString kTimeField = "controls.timelbl.text";
const QString kPlayedField = "controls.pctlbl.text";
const QString kLoadedField = "controls.pctlbl2.text";
const QString kMouseXField = "controls.mousex.text";
const QString kMouseYField = "controls.mousey.text";
const QString kPlaying = "playing";

// Rounds halves up, as the status fields always have.
double RoundHalfUp(double v) { return std::floor(v + 0.5); }

QString Flag(bool value) { return value ? "true" : "false"; }

// Fifteen significant digits keep whole numbers free of a decimal point: 5 becomes "5". FormatTime
// relies on this when it pads.
QString NumberText(double value) { return QString::number(value, 'g', 15); }

// Seek positions past the bar's ends are held at its ends.
double Clamp100(double v) { return std::clamp(v, 0.0, 100.0); }

}  // namespace

PlayerMovie::PlayerMovie(VideoComponent& video) : PlayerMovie(video, Assets()) {}

PlayerMovie::PlayerMovie(VideoComponent& video, Assets assets)
    : video_(video), assets_(std::move(assets)) {}

// The video's signals reach this movie only while it lives (QObject context).
PlayerMovie::~PlayerMovie() = default;

void PlayerMovie::Start(const FlashVarList& startVariables) {
    for (const auto& [name, value] : startVariables) vars_.insert(name, value);

    // These come after the host's variables and replace any cmdMouse, cmdInfo or cmdStop among
    // them. The first frame then shows the pointer and starts the info panel.
    vars_.insert("cmdMouse", "show");
    vars_.insert("cmdInfo", "yes");
    vars_.insert("cmdStop", "0");
    theWidth_ = kStageWidth;
    theHeight_ = kStageHeight;
    panelstate_ = 0;
    timer_ = 0;
    tel_ = 0;
    vars_.insert(kTimeField, "00:00:00 / 00:00:00");
    vars_.insert(kPlayedField, "0");
    vars_.insert(kLoadedField, "0");
    vars_.insert(kMouseXField, "0");
    vars_.insert(kMouseYField, "0");

    connect(&video_, &VideoComponent::metadataChanged, this, [this] { dura_ = video_.TotalTime(); });
    connect(&video_, &VideoComponent::stateChanged, this, &PlayerMovie::OnStateChange);

    teller_ = 0;
}

// Follows the engine's state. "playing" records the length and picks the first picture mode once;
// "stopped" raises "end" if playback was on and no stop is pending.
void PlayerMovie::OnStateChange(const QString& state) {
    if (state == kPlaying) {
        // Nothing here sets statez_ back, so after the first "playing" the watchdog stays at rest
        // and the status fields keep being updated.
        statez_ = kPlaying;
        dura_ = video_.TotalTime();
        playin_ = true;
        if (firsttime_ != 1) {
            // "Smart Stretch" unless the host asks that the video keep its shape.
            ApplyPictureMode(Var("cmdAspect") == "keep" ? 4 : 3);
            firsttime_ = 1;
        }
    } else if (state == "stopped" && playin_ && Number("cmdStop") == 0) {
        // A stop ordered with cmdStop clears playin first, so it never gets here.
        Raise("end", "true");
    }
}

// The timelines move before the commands are read, so an overlay started by a command shows its
// first frame before it advances. The bar handler runs last and sees this frame's full-screen
// state.
void PlayerMovie::AdvanceFrame() {
    AdvanceTimelines();
    RunFrameHandler();
    RunBarHandler();
}

void PlayerMovie::AdvanceTimelines() {
    if (logoPlaying_ && ++logoFrame_ >= kLogoFrames) {
        logoFrame_ = kLogoFrames;
        logoPlaying_ = false;
        LogoEnded();
    }
    // After its last frame the panel rests on frame 1, where InfoOpacity is 0.
    if (infoPlaying_ && ++infoFrame_ > kInfoLastFrame) {
        infoFrame_ = 1;
        infoPlaying_ = false;
    }
    if (osdFrames_ > 0) --osdFrames_;
    switch (barFade_) {
    case BarFade::In:
        // The bar gains a ninth of its full 0.65 a frame and loses a tenth. The limits make it
        // land exactly on the end value, which ends the fade; a fade turned round midway goes on
        // from the opacity reached.
        barOpacity_ = std::min(0.65, barOpacity_ + 0.65 / 9);
        if (barOpacity_ >= 0.65) barFade_ = BarFade::None;
        break;
    case BarFade::Out:
        barOpacity_ = std::max(0.0, barOpacity_ - 0.65 / 10);
        if (barOpacity_ <= 0) barFade_ = BarFade::None;
        break;
    case BarFade::None:
        break;
    }
}

void PlayerMovie::LogoEnded() {
    // A video opened while the intro ran waited at its start: it plays now.
    if (Var("cmdPlayAfterLogo") != "1") return;
    // The request is cleared before playing, so one request starts the video once.
    vars_.insert("cmdPlayAfterLogo", "");
    video_.Play();
}

void PlayerMovie::RunFrameHandler() {
    // 1. Pointer report in the host's pixels.
    vars_.insert(kMouseXField, NumberText(RoundHalfUp(pointer_.x() * theWidth_ / kStageWidth)));
    // The height is stageHeight_, not the constant, because FitStage changes it in full screen.
    // Halfway down the stage with theHeight_ at 720 reports 360.
    vars_.insert(kMouseYField, NumberText(RoundHalfUp(pointer_.y() * theHeight_ / stageHeight_)));

    // 2. Watchdog: an error after 8 s without a picture, the next item after 10 s.
    // It counts from the moment the movie has an address: the intro may run
    // while the page is still read.
    if (Var("url").isEmpty())
        teller_ = 0;
    else if (teller_ <= 250 && statez_ != kPlaying && bla_ != kPlaying)
        ++teller_;
    else
        teller_ = 0;
    // The count shows the error at 201 and raises "end" at 251.
    if (teller_ > 200) statusText_ = "Error opening file...";
    if (teller_ > 250 && bla_ != kPlaying && !watchdogFired_) {
        statusText_ = "Playing next file...";
        Raise("end", "true");
        // The large negative count keeps the error text from being set again for about 200,000
        // frames, while watchdogFired_ prevents a second "end".
        teller_ = -200000;
        watchdogFired_ = true;
    }

    // 3. Picture modes.
    const double mode = Number("cmdMode");
    // An unset or unreadable variable gives NaN, which equals none of these, so the present mode
    // stays.
    if (mode == 1 || mode == 2 || mode == 3 || mode == 4) {
        ApplyPictureMode(int(mode));
        vars_.insert("cmdMode", "0");
        if (fullscreen_.value_or(false)) pointerVisible_ = false;
    }

    // 4. Panel size for the pointer report.
    if (Number("cmdWidth") > 0) {
        theWidth_ = Number("cmdWidth");
        vars_.insert("cmdWidth", "0");
    }
    if (Number("cmdHeight") > 0) {
        theHeight_ = Number("cmdHeight");
        vars_.insert("cmdHeight", "0");
    }

    // 5. Stop.
    if (Number("cmdStop") == 1) {
        // The order matters for OnStateChange. If the engine reports the stop at once, cmdStop
        // still reads 1; if it reports later, playin_ is already false. Either way no "end" is
        // raised for an ordered stop.
        video_.Stop();
        video_.Seek(0);
        vars_.insert("cmdStop", "0");
        playin_ = false;
    }

    // 6. Play / pause toggle.
    if (Number("cmdPlay") == 1) {
        // The engine playing counts too: a video handed over while the intro
        // ran was started without this toggle.
        if (playin_ || video_.IsPlaying()) {
            video_.Pause();
            playin_ = false;
            // A pause asked for while the intro runs outlasts it.
            vars_.insert("cmdPlayAfterLogo", "");
        } else {
            video_.Play();
            playin_ = true;
        }
        // OnStateChange needs cmdStop to read exactly 0 before it raises "end", so the toggle
        // clears whatever was left in it.
        vars_.insert("cmdStop", "0");
        vars_.insert("cmdPlay", "0");
    }

    // 7. Skips: five seconds on, ten seconds back.
    if (Number("cmdSkip5fw") > 0) {
        // Any value above 0 asks for one skip; its size does not change the distance.
        video_.Seek(video_.Playhead() + 5);
        vars_.insert("cmdSkip5fw", "0");
    }
    if (Number("cmdSkip5bw") > 0) {
        video_.Seek(video_.Playhead() - 10);
        vars_.insert("cmdSkip5bw", "0");
    }

    // 8. Seek to a percentage.
    const double seek = Number("cmdSeek");
    // 0 means no request. With a length of 200 s, a value of 25 seeks to 50 s.
    if (seek > 0) {
        video_.Seek(video_.TotalTime() / 100 * seek);
        vars_.insert("cmdSeek", "0");
    }

    // 9. Info panel.
    if (Var("cmdInfo") == "yes") {
        // Frame 1 is the hidden resting frame, so the panel starts at 2. Asking again while it
        // shows starts it over.
        infoFrame_ = 2;
        infoPlaying_ = true;
        vars_.insert("cmdInfo", "");
    }

    // 10. Intro logo.
    if (Var("cmdLogo") == "yes") {
        logoFrame_ = 1;
        logoPlaying_ = true;
        vars_.insert("cmdLogo", "");
    } else if (Var("cmdLogo") == "no") {
        logoFrame_ = kLogoFrames;
        logoPlaying_ = false;
        vars_.insert("cmdLogo", "");
        // Skipping the intro counts as its end, so a video waiting for it starts here too.
        LogoEnded();
    }

    // 11. Full-screen behaviour.
    if (Var("cmdMouse") == "hide") {
        pointerVisible_ = false;
        fullscreen_ = true;
        vars_.insert("cmdMouse", "");
    } else if (Var("cmdMouse") == "show") {
        pointerVisible_ = true;
        fullscreen_ = false;
        vars_.insert("cmdMouse", "");
    }

    // Must follow steps 4 and 11, so that the stage is fitted to this frame's panel size and
    // full-screen state.
    FitStage();

    // 12. Out of full screen the bar goes away.
    if (!fullscreen_.value_or(false) && panelstate_ == 1) {
        barOpacity_ = 0;
        barFade_ = BarFade::None;
        panelstate_ = 0;
        pointerVisible_ = true;
    }

    // 12a. The on-screen display and the video's own shape.
    if (!Var("cmdOsd").isEmpty()) {
        osdText_ = Var("cmdOsd");
        // "cmdOsdTime" (seconds) holds a word longer, once.
        const double seconds = Number("cmdOsdTime");
        // A time of 2.5 holds the word for 2.5 times kFrameRate frames. Without a readable time
        // above 0 the usual kOsdFrames apply.
        osdFrames_ = seconds > 0 ? int(seconds * kFrameRate) : kOsdFrames;
        vars_.insert("cmdOsd", "");
        vars_.insert("cmdOsdTime", "");
    }
    // Repeated on every frame because the video's size may become known, or change, after the mode
    // was chosen.
    if (keepAspect_) FitVideoKeepingItsShape();

    // 13. Status fields, once something has played.
    if (statez_ == kPlaying) {
        bla_ = kPlaying;
        // This tests whether a length is set at all; UpdateStatusFields reads it without checking.
        if (!dura_) dura_ = 0;
        UpdateStatusFields();
    }
}

void PlayerMovie::UpdateStatusFields() {
    const double playhead = video_.Playhead();
    barTime_ = FormatTime(playhead) + " / " + FormatTime(*dura_);
    vars_.insert(kTimeField, barTime_);
    const QString played = FormatPercent(playhead, *dura_);
    vars_.insert(kPlayedField, played);
    // While the strip is dragged, the fill follows the pointer instead of the playhead.
    if (!scrolling_) barFill_ = played.toDouble();
    vars_.insert(kLoadedField, FormatPercent(video_.BytesLoaded(), video_.BytesTotal()));
}

// Samples the pointer on every 19th call. Movement since the last sample brings the bar in, in
// full screen; three still samples in a row, 57 frames, fade it out and hide the pointer there.
void PlayerMovie::RunBarHandler() {
    if (++timer_ <= 18) return;
    if (pointer_ == sampledPointer_) {
        ++tel_;
    } else {
        tel_ = 0;
        if (panelstate_ == 0 && fullscreen_.value_or(false)) {
            barFade_ = BarFade::In;
            pointerVisible_ = true;
            panelstate_ = 1;
        }
    }
    sampledPointer_ = pointer_;
    timer_ = 0;
    if (tel_ >= 3 && panelstate_ == 1) {
        barFade_ = BarFade::Out;
        panelstate_ = 0;
        pointerVisible_ = !fullscreen_.value_or(false);
    }
}

namespace {

// A picture of `shape` (width / height) as large as fits in `area`, or (with
// `covering`) as small as covers it, centred.
QRectF Placed(const QRectF& area, double shape, bool covering) {
    // For a 1600 by 900 area and a 4:3 shape, fitting gives 1200 by 900, and covering gives 1600
    // by 1200, reaching 150 past the top and bottom.
    QSizeF size(shape, 1);
    size.scale(area.size(), covering ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    return QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                  size.height());
}

}  // namespace

QRectF PlayerMovie::VideoArea() const {
    return QRectF(0, 0, kStageWidth, stageHeight_).adjusted(stageMargin_, stageMargin_, -stageMargin_, -stageMargin_);
}

void PlayerMovie::FitStage() {
    const bool full = fullscreen_.value_or(false) && theWidth_ > 0 && theHeight_ > 0;
    // The stage keeps its width and takes the screen's proportions: at 1920 by 1080 its height is
    // 0.5625 of its width.
    const double height = full ? kStageWidth * theHeight_ / theWidth_ : kStageHeight;
    const double told = Number("cmdMargin");  // NaN while untold
    // The margin comes in the host's pixels and is turned into stage units. NaN fails the test and
    // gives 0; a stored NaN would differ from itself and force a new fit every frame.
    const double margin = full && told > 0 ? told * kStageWidth / theWidth_ : 0;
    if (full == fullStage_ && height == stageHeight_ && margin == stageMargin_) return;
    // All three are stored before the mode is applied again, since ApplyPictureMode and VideoArea
    // read them.
    fullStage_ = full;
    stageHeight_ = height;
    stageMargin_ = margin;
    if (pictureMode_ != 0) ApplyPictureMode(pictureMode_);
    else videoRect_ = VideoArea();
}

void PlayerMovie::ApplyPictureMode(int mode) {
    keepAspect_ = mode == 4;
    pictureMode_ = mode;
    // The window's stage keeps the modes as they always were; full screen
    // gives each the whole screen its shape allows.
    const bool full = fullStage_;
    switch (mode) {
    case 1:  // "Force 16:9"
        videoRect_ = full ? Placed(VideoArea(), 16.0 / 9, false) : QRectF(0, 0, kStageWidth, kStageWidth / 16 * 9);
        break;
    case 2:  // "Force 4:3"
        videoRect_ = Placed(VideoArea(), 4.0 / 3, false);
        break;
    case 3:  // "Smart Stretch"
        // In the window the picture starts 60 units above the stage at full width; in full screen
        // it covers the whole area, centred.
        videoRect_ = full ? Placed(VideoArea(), 4.0 / 3, true) : QRectF(0, -60, kStageWidth, kStageWidth / 4 * 3);
        break;
    case 4:  // "Keep aspect"
        FitVideoKeepingItsShape();
        break;
    }
}

void PlayerMovie::FitVideoKeepingItsShape() {
    const QSize size = video_.VideoSize();
    // Until the video reports a size, the picture fills the area. The cast keeps the ratio from
    // being an integer division.
    videoRect_ = size.isEmpty() ? VideoArea() : Placed(VideoArea(), double(size.width()) / size.height(), false);
}

QString PlayerMovie::FormatTime(double seconds) {
    const auto part = [](double v, bool isSeconds) {
        if (!std::isfinite(v)) return QString("00");
        QString text = NumberText(v);
        if (isSeconds && text == "60") return QString("00");
        return v < 10 ? "0" + text : text;
    };
    // 3725.4 s gives 5 seconds, 2 minutes and 1 hour, shown as "01:02:05". An unknown or infinite
    // length gives "00" in all three parts.
    const double secs = RoundHalfUp(std::fmod(seconds, 60));
    const double minutes = std::fmod(std::floor(seconds / 60), 60);
    const double hours = std::floor(seconds / 3600);
    return part(hours, false) + ":" + part(minutes, false) + ":" + part(secs, true);
}

QString PlayerMovie::FormatPercent(double numerator, double denominator) {
    double value = numerator / denominator * 100;
    if (std::isinf(value)) value = 0;
    value = RoundHalfUp(value);
    // Written as a negated test so that NaN, from 0 divided by 0, also becomes 0. 50 of 200 gives
    // "25"; there is no upper limit here.
    if (!(value > -1)) value = 0;
    return QString::number(value, 'f', 0);
}

void PlayerMovie::Raise(const QString& command, const QString& args) { emit FSCommand(command, args); }

// Returns NaN for a missing, empty or unreadable variable. The handlers test with == and >, which
// NaN fails, so an unset command does nothing.
double PlayerMovie::Number(const QString& name) const {
    const auto it = vars_.constFind(name);
    if (it == vars_.cend()) return std::nan("");
    bool ok = false;
    const double value = it->trimmed().toDouble(&ok);
    return ok ? value : std::nan("");
}

void PlayerMovie::SetVariable(const QString& name, const QString& value) {
    // The "_root." prefix is dropped, so both spellings reach the same variable. Storing is all
    // that happens now; commands wait for the next frame.
    vars_.insert(name.startsWith("_root.") ? name.mid(6) : name, value);
}

QString PlayerMovie::GetVariable(const QString& name) const {
    const QString key = name.startsWith("_root.") ? name.mid(6) : name;
    // The names below are answered from live state, so a value stored under one of them is not
    // what is read back. Those not yet set, such as the length, read as empty.
    if (key == "playin") return Flag(playin_);
    // The intro shows now or is about to (asked for, not yet begun).
    if (key == "logoPlaying") return Flag(Var("cmdLogo") == "yes" || (logoPlaying_ && Var("cmdLogo") != "no"));
    if (key == "statez") return statez_;
    if (key == "bla") return bla_;
    if (key == "dura") return dura_ ? NumberText(*dura_) : QString();
    if (key == "firsttime") return firsttime_ ? NumberText(firsttime_) : QString();
    if (key == "teller") return NumberText(teller_);
    if (key == "theWidth") return NumberText(theWidth_);
    if (key == "theHeight") return NumberText(theHeight_);
    if (key == "fullscreen") return fullscreen_ ? Flag(*fullscreen_) : QString();
    if (key == "panelstate") return NumberText(panelstate_);
    if (key == "timer") return NumberText(timer_);
    if (key == "tel") return NumberText(tel_);
    if (key == "scrolling") return Flag(scrolling_);
    if (key == "statuslbl.text") return statusText_;
    if (key == "fscontrols.timelabel.text") return barTime_;
    return vars_.value(key);
}

// ---- pointer --------------------------------------------------------------

QRectF PlayerMovie::BarRect() const {
    // The strip, volume and speaker rectangles all derive from this one, so they move with the
    // stage's height.
    return QRectF(kBarMargin, stageHeight_ - kBarHeight - 8, kStageWidth - 2 * kBarMargin, kBarHeight);
}

QRectF PlayerMovie::StripRect() const {
    const QRectF bar = BarRect();
    return QRectF(bar.left() + kStripLeft, bar.top() + kStripTop,
                  bar.width() - kStripLeft - kTimeWidth - kVolumeWidth - 20,
                  kStripBottom - kStripTop);
}

QRectF PlayerMovie::VolumeRect() const {
    const QRectF bar = BarRect();
    const QRectF strip = StripRect();
    return QRectF(bar.right() - 10 - kVolumeWidth + 24, strip.top(), kVolumeWidth - 24, strip.height());
}

QRectF PlayerMovie::SpeakerRect() const {
    const QRectF slider = VolumeRect();
    // Ends 6 units left of the slider, clear of the 4 units by which PointerPressed widens the
    // slider's target.
    return QRectF(slider.left() - 22, slider.top() - 6, 16, slider.height() + 12);
}

void PlayerMovie::SetVolumeAt(double stageX) {
    const QRectF slider = VolumeRect();
    // A point a quarter of the way along gives 25; points past the ends give 0 or 100. Setting a
    // volume also clears "muted".
    const double level = Clamp100((stageX - slider.left()) * 100 / slider.width());
    vars_.insert("volume", NumberText(std::round(level)));
    vars_.insert("muted", "false");
    Raise("volume", NumberText(std::round(level)));
}

double PlayerMovie::StripUnits(double stageX) const {
    const QRectF strip = StripRect();
    return (stageX - strip.left()) * 100 / strip.width();
}

// A host that was not set still counts as having a line; one set to empty does not, and the info
// panel is then lower.
bool PlayerMovie::HasSiteLine() const { return !vars_.contains("host") || !vars_.value("host").isEmpty(); }

QRectF PlayerMovie::InfoRect() const { return QRectF(16, 16, 360, HasSiteLine() ? 86 : 64); }

// Faded-out overlays do not catch clicks meant for the video below them.
bool PlayerMovie::BarTakesPointer(QPointF p) const {
    return barOpacity_ > 0 && BarRect().contains(p);
}

bool PlayerMovie::InfoTakesPointer(QPointF p) const {
    return InfoOpacity() > 0 && InfoRect().contains(p);
}

void PlayerMovie::PointerMoved(QPointF stagePos) {
    pointer_ = stagePos;
    if (scrolling_) barFill_ = Clamp100(StripUnits(stagePos.x()));
    // A volume drag takes effect at each move, while a strip drag moves the fill and seeks on
    // release.
    if (press_ == Press::Volume) SetVolumeAt(stagePos.x());
}

void PlayerMovie::PointerPressed(QPointF stagePos) {
    pointer_ = stagePos;
    // Remembers what the press landed on, for the release to act on. The bar is tried first, then
    // the info panel, then the video; a press between the bar's controls stays None.
    press_ = Press::None;
    if (BarTakesPointer(stagePos)) {
        const QPointF local = stagePos - BarRect().topLeft();
        const QRectF strip = StripRect();
        if (stagePos.x() >= strip.left() && stagePos.x() <= strip.right() && local.y() >= kStripTop &&
            local.y() <= kStripBottom) {
            press_ = Press::Strip;
            scrolling_ = true;
            barFill_ = Clamp100(StripUnits(stagePos.x()));
        } else if (SpeakerRect().contains(stagePos)) {
            press_ = Press::Speaker;
        } else if (VolumeRect().adjusted(-4, -6, 4, 6).contains(stagePos)) {
            press_ = Press::Volume;
            SetVolumeAt(stagePos.x());
        } else if (local.x() < kStripLeft - 6) {
            press_ = Press::Button;
        }
    } else if (InfoTakesPointer(stagePos)) {
        press_ = Press::Info;
        // A click sends the info panel straight to its fade-out; one already fading is left where
        // it is.
        if (infoFrame_ < 111) infoFrame_ = 111;
    } else if (QRectF(QPointF(0, 0), StageSize()).contains(stagePos)) {
        press_ = Press::Video;
    }
}

void PlayerMovie::PointerReleased(QPointF stagePos) {
    pointer_ = stagePos;
    // The press is cleared before anything is acted on, so a release without a press does nothing.
    const Press press = std::exchange(press_, Press::None);
    switch (press) {
    case Press::Strip:
        scrolling_ = false;
        video_.Seek(video_.TotalTime() / 100 *
                    Clamp100(StripUnits(stagePos.x())));
        break;
    case Press::Button:
        // The release may be anywhere on the visible bar; letting go off it cancels the press.
        if (BarTakesPointer(stagePos)) video_.IsPlaying() ? video_.Pause() : video_.Play();
        break;
    case Press::Video:
        if (QRectF(QPointF(0, 0), StageSize()).contains(stagePos) &&
            !BarTakesPointer(stagePos) && !InfoTakesPointer(stagePos)) {
            pointerVisible_ = true;
            Raise("playerclick", "false");
        }
        break;
    case Press::Speaker:
        if (SpeakerRect().contains(stagePos)) Raise("mute", "");
        break;
    case Press::Volume:
    case Press::Info:
    case Press::None:
        break;
    }
}

// ---- timelines ------------------------------------------------------------

double PlayerMovie::LogoOpacity() const {
    // Holds fully, then fades over its last twenty frames; frame 65 is clear.
    if (logoFrame_ >= kLogoFrames) return 0;
    if (logoFrame_ <= 45) return 1;
    // With 65 frames, frame 55 gives 10 / 20, half opacity.
    return double(kLogoFrames - logoFrame_) / (kLogoFrames - 45);
}

double PlayerMovie::InfoOpacity() const {
    if (infoFrame_ <= 1) return 0;
    // Frames 2 to 10 fade in, so frame 4 has a third of full opacity; 11 to 110 hold.
    if (infoFrame_ <= 10) return (infoFrame_ - 1) / 9.0;
    if (infoFrame_ <= 110) return 1;
    return std::max(0.0, (kInfoLastFrame - infoFrame_) / 9.0);
}

void InstallPlayerMovie(Player& player) {
    player.SetMovieFactory(
        [](const MovieFile& file, VideoComponent& video) -> std::unique_ptr<MovieRuntime> {
            // A null result leaves files of other kinds unhandled by this factory.
            if (file.kind != "player") return nullptr;
            PlayerMovie::Assets assets;
            assets.logo = QImage::fromData(file.assets.value("logo.png"));
            // A missing or unreadable colour keeps the default in Assets.
            if (QColor accent(file.settings.value("accent")); accent.isValid())
                assets.accent = accent;
            if (QColor background(file.settings.value("background")); background.isValid())
                assets.background = background;
            return std::make_unique<PlayerMovie>(video, std::move(assets));
        });
}
