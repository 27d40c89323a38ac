#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <optional>

#include "player/movie_runtime.h"

class Player;

// The player movie: plays one address, shows the intro logo, the info panel and
// the full-screen bar, keeps the status fields, and answers the host's command
// variables once per frame. It knows nothing of widgets; the player control
// drives it with AdvanceFrame() and the pointer calls.
class PlayerMovie : public MovieRuntime {
public:
    static constexpr double kStageWidth = 579;
    static constexpr double kStageHeight = 322;
    static constexpr int kFrameRate = 25;
    static constexpr int kLogoFrames = 65;
    static constexpr int kInfoLastFrame = 119;
    // The bar and its progress strip. The bar spans the stage, so it grows with
    // the screen in full screen; its strip starts kStripLeft into the bar and
    // runs up to the time text, and counts 100 units along whatever length it has.
    static constexpr double kBarMargin = 16;
    static constexpr double kBarHeight = 48;
    static constexpr double kStripLeft = 70;
    static constexpr double kStripTop = 31;
    static constexpr double kStripBottom = 41;
    static constexpr double kTimeWidth = 118;
    // The volume slider at the bar's right end, and how long the on-screen
    // display stays (frames).
    static constexpr double kVolumeWidth = 56;
    static constexpr int kOsdFrames = 38;

    struct Assets {
        QImage logo;
        QColor accent{0x3f, 0xb4, 0xff};
        QColor background{0x0b, 0x0f, 0x14};
    };

    explicit PlayerMovie(VideoComponent& video);
    PlayerMovie(VideoComponent& video, Assets assets);
    ~PlayerMovie() override;

    void Start(const FlashVarList& startVariables) override;
    void AdvanceFrame() override;
    void SetVariable(const QString& name, const QString& value) override;
    QString GetVariable(const QString& name) const override;
    // The stage is kStageWidth wide; kStageHeight high in the window, and in
    // full screen as high as the screen's shape makes it, so that the video
    // can take all of the screen its shape allows.
    QSizeF StageSize() const override { return {kStageWidth, stageHeight_}; }
    int FrameRate() const override { return kFrameRate; }
    void Paint(QPainter& painter) override;
    void PointerMoved(QPointF stagePos) override;
    void PointerPressed(QPointF stagePos) override;
    void PointerReleased(QPointF stagePos) override;
    bool PointerVisible() const override { return pointerVisible_; }

    // What the stage shows, for drawing and for tests.
    QString StatusText() const { return statusText_; }
    QRectF VideoRect() const { return videoRect_; }
    // Where the video may show: the stage, in full screen less the edges the
    // player panel hangs over the screen ("cmdMargin", panel pixels).
    QRectF VideoArea() const;
    int LogoFrame() const { return logoFrame_; }
    double LogoOpacity() const;
    int InfoFrame() const { return infoFrame_; }
    double InfoOpacity() const;
    double BarOpacity() const { return barOpacity_; }
    double BarFill() const { return barFill_; }
    QString BarTimeText() const { return barTime_; }
    QRectF BarRect() const;
    // The strip in stage units, and a stage x as a place along it (0 … 100 on it).
    QRectF StripRect() const;
    // The bar's volume slider; a press on it raises "volume" with the level.
    QRectF VolumeRect() const;
    // The speaker left of it; a click on it raises "mute".
    QRectF SpeakerRect() const;
    // The on-screen display ("cmdOsd" shows a text for a moment).
    QString OsdText() const { return osdFrames_ > 0 ? osdText_ : QString(); }
    double StripUnits(double stageX) const;
    // The info panel's box: as tall as the lines it has (no site line when the
    // site name is given empty).
    QRectF InfoRect() const;
    bool HasSiteLine() const;

    // "hh:mm:ss" of a time in seconds, as the status fields show it.
    static QString FormatTime(double seconds);
    // A ratio scaled to a whole percentage; infinite or undefined gives "0".
    static QString FormatPercent(double numerator, double denominator);

private:
    enum class BarFade { None, In, Out };

    void OnStateChange(const QString& state);
    void LogoEnded();
    void RunFrameHandler();
    void RunBarHandler();
    void AdvanceTimelines();
    void ApplyPictureMode(int mode);
    void FitVideoKeepingItsShape();
    // The stage takes the panel's shape in full screen and its own outside;
    // the picture mode is laid out again on the new stage.
    void FitStage();
    void SetVolumeAt(double stageX);
    void UpdateStatusFields();
    void Raise(const QString& command, const QString& args);
    bool BarTakesPointer(QPointF stagePos) const;
    bool InfoTakesPointer(QPointF stagePos) const;
    double Number(const QString& name) const;
    QString Var(const QString& name) const { return vars_.value(name); }

    VideoComponent& video_;
    Assets assets_;
    QHash<QString, QString> vars_;

    // Movie state for this load.
    bool playin_ = false;
    QString statez_;
    QString bla_;
    std::optional<double> dura_;
    int firsttime_ = 0;
    int teller_ = 0;
    bool watchdogFired_ = false;
    double theWidth_ = kStageWidth;
    double theHeight_ = kStageHeight;
    std::optional<bool> fullscreen_;
    int panelstate_ = 0;
    int timer_ = 0;
    int tel_ = 0;
    bool scrolling_ = false;

    // What the stage shows.
    QString statusText_ = "loading...";
    QRectF videoRect_{0, 0, kStageWidth, kStageHeight};
    double stageHeight_ = kStageHeight;
    double stageMargin_ = 0;  // stage units
    bool fullStage_ = false;
    int pictureMode_ = 0;     // the last one applied (0: none yet)
    bool keepAspect_ = false;  // the picture mode that follows the video's shape
    QString osdText_;
    int osdFrames_ = 0;
    int logoFrame_ = 1;
    bool logoPlaying_ = true;
    int infoFrame_ = 1;
    bool infoPlaying_ = false;
    double barOpacity_ = 0;
    BarFade barFade_ = BarFade::None;
    double barFill_ = 0;
    QString barTime_ = "00:00:00 / 00:00:00";
    bool pointerVisible_ = true;
    QPointF pointer_;
    QPointF sampledPointer_;
    enum class Press { None, Video, Strip, Button, Info, Volume, Speaker } press_ = Press::None;
};

// Lets `player` run the player movie when it loads "player.swf".
void InstallPlayerMovie(Player& player);
