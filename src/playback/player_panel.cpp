/*
 * Joins the skinned window to the playback session, the player movie, the volume and full screen.
 * Buttons, keys, menu entries and the progress bar become calls on playSession, while the movie's
 * own requests come back as FSCommand signals and are sorted out in MovieAsked(). A timer reads
 * the movie's text fields to redraw the bar and the time, and holds the bar still while the user
 * drags it. Volume, repeat and shuffle changes go to their own objects first, and the signals of
 * those objects then update the movie, so each source of a change ends in the same display. The
 * methods that start a play call Services() first, so that the settings are read before the
 * session needs them.
 */
#include "playback/player_panel.h"

#include "desktop/guarded.h"
#include "platform/address_kind.h"
#include "platform/app_error.h"
#include "playback/clock_text.h"
#include "playback/progress_bar.h"
#include "player/mpv/mpv_video_component.h"
#include "player/player.h"
#include "playback/playback_state.h"
#include "skin/skin_loader.h"
#include "skin/skin_picture.h"
#include "skin/accessible_parts.h"

#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>
#include <cmath>
#include <utility>

namespace {

// What a video from outside the list is known by: its file name, and its
// folder or site.
struct OutsideName {
    QString title;
    QString place;
};

// An address whose path ends in /clips/a.mp4 gives "a.mp4" and the host; a local file gives its
// name and its folder's absolute path. Where there is no file name, as when the path ends in a
// slash, the whole address serves as the title, so the title is empty only for an empty address.
OutsideName NameOutside(const QString& address) {
    if (IsLocalAddress(address)) {
        const QFileInfo file(LocalPathOf(address));
        return {file.fileName().isEmpty() ? address : file.fileName(), file.absolutePath()};
    }
    const QUrl url(address);
    return {url.fileName().isEmpty() ? address : url.fileName(), url.host()};
}

}  // namespace

PlayerPanel::PlayerPanel(const PlaybackWindow& window)
    : QObject(&window.window),
      playSession(resolver, services, window.player, window.state, window.programDir),
      window_(window) {
    setObjectName("playerPanel");
    watching = std::make_unique<WatchingControls>(playSession, window.state, window.player, resolver,
                                                  window.window, this);
    SkinParts& p = window.parts;
    connect(&playSession, &PlaybackSession::stateChanged, this, &PlayerPanel::SessionStateChanged);
    connect(&playSession, &PlaybackSession::failed, this,
            [this](const QString& sentence, const QString& detail) {
                ShowNotice(failureNotice_, "failureNotice", sentence);
                // The tool's own words wait under the pointer; without them the
                // notice lets the pointer through to the video.
                failureNotice_->setToolTip(detail);
                failureNotice_->setAttribute(Qt::WA_TransparentForMouseEvents, detail.isEmpty());
            });
    connect(&playSession, &PlaybackSession::failureShown, this, [this] {
        // The label is made by the first ShowNotice(), so there may be none yet.
        if (failureNotice_) failureNotice_->hide();
    });
    connect(&volume, &VolumeControl::changed, this, &PlayerPanel::VolumeChanged);
    // However repeat and shuffle were changed, the video says what they are now.
    connect(&window.state, &PlaybackState::repeatChanged, this, [this](RepeatMode mode) {
        // The mode's number picks the text, so this order has to stay that of the RepeatMode
        // values, and a new mode needs an entry here.
        static const char* const kShown[] = {"Repeat off", "Repeat one", "Repeat all"};
        if (playSession.Loaded()) playSession.ShowOnScreen(kShown[int(mode)]);
    });
    connect(&window.state, &PlaybackState::shuffleChanged, this, [this](bool on) {
        if (playSession.Loaded()) playSession.ShowOnScreen(on ? "Shuffle on" : "Shuffle off");
    });
    window.skins.playerShowsVideo = [this] { return playSession.ShowsPlayerMovie(); };
    // The bar is put together from the skin's pictures at the screen's pixels:
    // again, as it stands, on a screen of another ratio.
    connect(&window.skins, &SkinLoader::screenRatioChanged, this, [this] {
        // barShown_ holds what DrawBar() was last given. Before the first drawing it is empty and
        // there is nothing to repeat.
        if (barShown_) DrawBar(barShown_->first, barShown_->second);
    });
    connect(&window.player, &Player::FSCommand, this, [this](const QString& command, const QString& args) {
        // MovieAsked() reads fields through FieldNumber(), which can throw AppError, and an
        // exception must not travel out through Qt's signal delivery. The timer and the pointer
        // moves on the bar are wrapped for the same reason.
        RunGuarded([&] { MovieAsked(command, args); });
    });
    connect(&window.player, &Player::DoubleClicked, this, &PlayerPanel::VideoDoubleClicked);
    // The menu opens one double-click interval after the click, which gives VideoDoubleClicked()
    // time to call it off.
    menuDelay_.setSingleShot(true);
    connect(&menuDelay_, &QTimer::timeout, this, [this] { playerMenu_->popup(menuAt_); });
    // The engine is made at the first play. It never hands pages to yt-dlp
    // itself: the player runs yt-dlp at once and gives the engine its choice.
    window.player.SetVideoFactory([] { return CreateMpvVideoComponent(MpvOptions{}); });

    // The skinned buttons; what the exit and menu buttons do is the window's.
    playButton = new SkinButton(p.play1, p.play2, p.play3);
    stopButton = new SkinButton(p.stop1, p.stop2, p.stop3);
    exitButton = new SkinButton(p.next1, p.next2, p.next3);
    menuButton = new SkinButton(p.back1, p.back2, p.back3);
    // A click leaves the button as the pointer has it; the commands from keys
    // and menus bring the buttons back to normal.
    playButton->action = [this] {
        // Nothing to play again: play is the list's highlighted item.
        if (!playSession.PlayPause()) emit nothingToPlay();
    };
    stopButton->action = [this] { playSession.Stop(); };
    // Named and reachable by Tab, in the order they stand; Enter or Space presses them.
    const std::pair<SkinButton*, const char*> named[] = {
        {playButton, "Play"}, {stopButton, "Stop"}, {menuButton, "Menu"}, {exitButton, "Close"}};
    for (const auto& [button, name] : named) {
        SetAccessibleRole(button->Panel(), QAccessible::Button, name);
        // A screen reader's press is a click; what the window's buttons do is set later.
        SetAccessiblePress(button->Panel(), [button = button] {
            if (button->action) button->action();
        });
        button->Panel()->setFocusPolicy(Qt::StrongFocus);
    }
    SetAccessibleRole(p.progressPanel, QAccessible::Slider, "Seek");
    // The seek slider's value is where the video is, in seconds of its length.
    SetAccessibleValue(p.progressPanel,
                       {[this] { return playSession.Position(); }, [this] { return playSession.Length(); },
                        [this] {
                            // The length may be zero or not finite while it is unknown; the text
                            // is then empty instead of a meaningless time. A negative position is
                            // read out as the start.
                            const double length = playSession.Length();
                            return std::isfinite(length) && length > 0
                                       ? ClockText(std::max(0.0, playSession.Position())) + " of " + ClockText(length)
                                       : QString();
                        },
                        [this](double seconds) { playSession.SeekTo(seconds); }});
    p.progressPanel->setFocusPolicy(Qt::StrongFocus);
    SetAccessibleRole(&window.player, QAccessible::Animation, "Video");
    window.player.setFocusPolicy(Qt::StrongFocus);

    // The progress bar, read from the movie twice a second.
    connect(p.pbar, &SkinPicture::pressed, this, &PlayerPanel::BeginScrub);
    // With mouse tracking on, this also arrives without a button held. Scrub() then returns at
    // once because no press has set isScrubbing_, and only the tooltip changes.
    connect(p.pbar, &SkinPicture::moved, this, [this](QMouseEvent* e) {
        RunGuarded([&] {
            Scrub(e);
            ShowChapterTip(int(e->position().x()));
        });
    });
    // The tooltip names the chapter under the pointer, also without a press.
    p.pbar->setMouseTracking(true);
    connect(p.pbar, &SkinPicture::released, this, &PlayerPanel::EndScrub);
    progressTimer_.setObjectName("progressTimer");
    progressTimer_.setInterval(500);
    connect(&progressTimer_, &QTimer::timeout, this, [this] { RunGuarded([this] { UpdateProgress(); }); });
    progressTimer_.start();

    fullscreen = std::make_unique<FullscreenControl>(&window.window, p.playerPanel, &window.player, playSession,
                                                     window.skins.playerBounds, window.skins.Outline());
    // The menu's Fullscreen entry uses the control only when it is chosen, but the control needs
    // that entry as its toggleEntry. Both must therefore exist before the line that joins them.
    BuildPlayerMenu();
    fullscreen->toggleEntry = fullscreenToggle_;
}

PlayerPanel::~PlayerPanel() = default;

// Resolving is the start of a play and clears away what the last one left: the failure notice, the
// time and the bar. Every other state only takes the loading notice down, so it goes whether the
// play succeeded or failed.
void PlayerPanel::SessionStateChanged(PlaybackSession::State state) {
    using State = PlaybackSession::State;
    if (state == State::Resolving) {
        // A new play: the panel shows it from now on, with nothing of the last one.
        ShowPlayerPanel();
        if (failureNotice_) failureNotice_->hide();
        window_.parts.timeLabel->clear();
        const QSize bar = window_.parts.pbaroff->Image().size();
        // Without a picture for the empty bar there is nothing to draw on.
        if (!bar.isEmpty()) DrawBar(0, 0);
        const PlaybackSession::Track& track = playSession.CurrentTrack();
        QString name = track.title.trimmed();
        // A track without a title, or with only spaces for one, is announced by its file name.
        if (name.isEmpty()) name = NameOutside(track.address).title;
        ShowNotice(loadingNotice_, "loadingNotice", QStringLiteral("Loading %1...").arg(name));
        return;
    }
    if (loadingNotice_) loadingNotice_->hide();
}

// Reads the settings once, at the first call that has a program folder. With no folder it returns
// the services as they stand and leaves servicesRead_ unset, so a later call can still load them.
const ServiceSettings& PlayerPanel::Services() {
    if (!servicesRead_ && !window_.programDir.isEmpty()) {
        services = ServiceSettings::Load(window_.programDir);
        servicesRead_ = true;
    }
    return services;
}

void PlayerPanel::BuildPlayerMenu() {
    QMenu* menu = playerMenu_ = new QMenu(&window_.window);
    menu->setObjectName("playerMenu");
    // A mode chosen here holds for this video; whether the video keeps its
    // shape is kept for the next ones too.
    auto mode = [this](const char* value) {
        return [this, value] {
            SetKeepAspect(false);
            playSession.TellMovie("cmdMode", value);
        };
    };
    keepAspectAction = menu->addAction("Keep aspect", this, [this] {
        // The same order as for the fixed modes: the lasting setting first, then the mode for the
        // video that is playing.
        SetKeepAspect(true);
        playSession.TellMovie("cmdMode", "4");
    });
    keepAspectAction->setObjectName("keepAspectAction");
    force16x9Action = menu->addAction("Force 16:9", this, mode("1"));
    force16x9Action->setObjectName("force16x9Action");
    force4x3Action = menu->addAction("Force 4:3", this, mode("2"));
    force4x3Action->setObjectName("force4x3Action");
    smartStretchAction = menu->addAction("Smart Stretch", this, mode("3"));
    smartStretchAction->setObjectName("smartStretchAction");
    // One mode at a time carries the mark; none before one is chosen when the
    // video does not keep its shape.
    pictureModes = new QActionGroup(menu);
    // The optional policy allows a state with no entry checked. It also lets a click on the
    // checked entry clear its mark; for Keep aspect, SetKeepAspect(true) puts the mark back in the
    // same click.
    pictureModes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* entry : {keepAspectAction, force16x9Action, force4x3Action, smartStretchAction}) {
        entry->setCheckable(true);
        pictureModes->addAction(entry);
    }
    keepAspectAction->setChecked(keepAspect_);
    menu->addSeparator();
    fullscreenToggle_ = menu->addAction("Fullscreen", this, [this] { fullscreen->Toggle(); });
    fullscreenToggle_->setObjectName("fullscreenToggle");
    ShowKey(fullscreenToggle_, KeyOf(PlayerCommand::ToggleFullscreen));
    // Needs no handler, since choosing any entry closes a QMenu.
    closeMenuAction = menu->addAction("&Close Menu");
    closeMenuAction->setObjectName("closeMenuAction");
}

// ---- the player panel ----

void PlayerPanel::ShowPlayerPanel() {
    ::Player* player = &window_.player;
    QWidget* panel = window_.parts.playerPanel;
    panel->show();
    player->show();
    player->setGeometry(0, 0, panel->width(), panel->height());
    // With the focus on the player, HandleKey() sees the keys as pressed on the video.
    player->SetFocus();
    player->BringToFront();
    // The session's copy of the panel size is refreshed at each new play, and by PanelResized() in
    // between.
    playSession.look.panel = panel->size();
}

// The pointer is passed by reference so that the label is made on first use and kept in the
// caller's member; later calls only change its text and place. The panel is its parent and deletes
// it.
void PlayerPanel::ShowNotice(QLabel*& notice, const char* name, const QString& text) {
    QWidget* panel = window_.parts.playerPanel;
    if (!notice) {
        notice = new QLabel(panel);
        notice->setObjectName(name);
        notice->setWordWrap(true);
        notice->setAlignment(Qt::AlignCenter);
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        notice->setStyleSheet(
            "QLabel { background: rgba(6, 10, 16, 215); color: white; padding: 8px; border-radius: 6px; }");
    }
    notice->setText(text);
    // Leaves 12 pixels on each side: a panel 300 wide gives a notice 276 wide. The lower limit of
    // 80 keeps the text readable on a very narrow panel, where the notice may run past the edge.
    const int width = std::max(80, panel->width() - 24);
    notice->setFixedWidth(width);
    // The width has to be fixed first, because the height of the wrapped text follows from it, and
    // the move below needs that height to set the notice 12 pixels above the panel's bottom.
    notice->adjustSize();
    notice->move(12, std::max(0, panel->height() - notice->height() - 12));
    notice->show();
    // The player fills the same panel, so the notice has to be raised above it to be seen.
    notice->raise();
}

// Carries out what the movie asks for through Raise(). A volume that is no whole number is
// dropped, and so is an unknown command. For a click on the video, a pointer field that holds no
// whole number throws out of FieldNumber() before the menu is asked for.
void PlayerPanel::MovieAsked(const QString& command, const QString& args) {
    if (command == QLatin1String("volume")) {
        bool ok = false;
        const int level = args.toInt(&ok);
        if (ok) SetVolumeLevel(level);
    } else if (command == QLatin1String("mute")) {
        ToggleMute();
    } else if (command == QLatin1String("closefs")) {
        LeaveFullscreen();
    } else if (command == QLatin1String("openfs")) {
        EnterFullscreen();
    } else if (command == QLatin1String("playerclick")) {
        const int x = FieldNumber(QStringLiteral("controls.mousex.text"));
        const int y = FieldNumber(QStringLiteral("controls.mousey.text"));
        ShowPlayerMenu(QPoint(x, y));
    }
}

// Picking a level also ends the mute. Each change reaches the player and the movie through
// VolumeChanged(), not from here.
void PlayerPanel::SetVolumeLevel(int percent) {
    volume.SetMuted(false);
    volume.SetLevel(percent);
}

// Adds up the offsets to get a screen position: with the window at (100, 50), the panel at (10,
// 40) and a click at (200, 100), the menu opens at (310, 190). The position is fixed now, though
// the menu comes later, and another click starts the wait again.
void PlayerPanel::ShowPlayerMenu(QPoint panelPoint) {
    menuAt_ = window_.window.pos() + window_.parts.playerPanel->pos() + panelPoint;
    menuDelay_.start(QApplication::doubleClickInterval());
}

void PlayerPanel::VideoDoubleClicked() {
    // The first click of the pair has already started the menu's wait; stopping it keeps the menu
    // from opening over the change of screen mode.
    menuDelay_.stop();
    fullscreen->Toggle();
}

// The size is kept for the next play in any case, but passed on at once only while the player
// movie is showing.
void PlayerPanel::PanelResized() {
    playSession.look.panel = window_.parts.playerPanel->size();
    if (playSession.ShowsPlayerMovie()) fullscreen->TellPanelSize();
}

void PlayerPanel::EnterFullscreen() { fullscreen->Enter(); }
void PlayerPanel::LeaveFullscreen() { fullscreen->Leave(); }

// ---- commands ----

void PlayerPanel::PlayAddress(const QString& address) {
    Services();
    // As a double click: the user asked for it, so the intro and the info panel
    // show as the settings say. It is no item of the list: the list's mark
    // leaves its rows.
    const OutsideName name = NameOutside(address);
    playSession.PlayAddress(address, name.title, name.place, true);
}

// One item, or none, is played as a plain address. From two items on they become a queue, which
// also guarantees the entry that is overwritten below.
void PlayerPanel::PlayOpened(const QList<NewItem>& items, const QString& firstAddress) {
    if (items.size() <= 1) {
        PlayAddress(firstAddress);
        return;
    }
    Services();
    PlayQueue queue;
    for (const NewItem& item : items) queue.entries.append({item.url, NameOutside(item.url).title});
    // The first entry plays firstAddress, while its title still comes from the item's own address.
    // The place shown for the whole queue is that of firstAddress.
    queue.entries[0].address = firstAddress;
    queue.information = NameOutside(firstAddress).place;
    playSession.PlayQueue(queue, true);
}

void PlayerPanel::PlayList(const PlayQueue& queue) {
    Services();
    playSession.PlayQueue(queue, true);
}

void PlayerPanel::PreviewItem(const QString& address) {
    Services();
    playSession.Preview(address);
}

// For keys and menus, where no pointer leaves the button to reset its picture. The picture is
// reset before the action runs, and the action is the same one a click runs.
void PlayerPanel::PlayCommand() {
    playButton->BackToNormal();
    playButton->action();
}

void PlayerPanel::StopCommand() {
    stopButton->BackToNormal();
    stopButton->action();
}

// Returns true when the command was taken, even if it had nothing to act on, and false for a
// command it doesn't know. Those that concern full screen or quitting are handled in RunCommand(),
// which passes the rest on to here.
bool PlayerPanel::Run(PlayerCommand command) {
    switch (command) {
        case PlayerCommand::PlayPause: PlayCommand(); return true;
        case PlayerCommand::SkipBack10: playSession.SkipBack(); return true;
        case PlayerCommand::SkipForward5: playSession.SkipForward(); return true;
        case PlayerCommand::SeekBack5: playSession.SeekBy(-5); return true;
        case PlayerCommand::SeekForward5: playSession.SeekBy(5); return true;
        case PlayerCommand::SeekBack60: playSession.SeekBy(-60); return true;
        case PlayerCommand::SeekForward60: playSession.SeekBy(60); return true;
        case PlayerCommand::VolumeUp: StepVolume(1); return true;
        case PlayerCommand::VolumeDown: StepVolume(-1); return true;
        case PlayerCommand::Mute: ToggleMute(); return true;
        case PlayerCommand::Next: playSession.Next(); return true;
        case PlayerCommand::Previous: playSession.Previous(); return true;
        case PlayerCommand::CycleRepeat: CycleRepeat(); return true;
        case PlayerCommand::ToggleShuffle: ToggleShuffle(); return true;
        case PlayerCommand::SpeedSlower: watching->StepSpeed(WatchingControls::SpeedStep::Slower); return true;
        case PlayerCommand::SpeedFaster: watching->StepSpeed(WatchingControls::SpeedStep::Faster); return true;
        case PlayerCommand::SpeedHalf: watching->StepSpeed(WatchingControls::SpeedStep::Half); return true;
        case PlayerCommand::SpeedDouble: watching->StepSpeed(WatchingControls::SpeedStep::Double); return true;
        case PlayerCommand::SpeedReset: watching->StepSpeed(WatchingControls::SpeedStep::Normal); return true;
        case PlayerCommand::ToggleSubtitles: watching->ToggleSubtitles(); return true;
        case PlayerCommand::CycleSubtitles: watching->CycleTrack(StreamTrack::Kind::Subtitle); return true;
        case PlayerCommand::CycleAudio: watching->CycleTrack(StreamTrack::Kind::Audio); return true;
        case PlayerCommand::NextChapter: watching->NextChapter(); return true;
        case PlayerCommand::PreviousChapter: watching->PreviousChapter(); return true;
        case PlayerCommand::SaveFrame: watching->SaveFrame(); return true;
        case PlayerCommand::AlwaysOnTop: watching->SetAlwaysOnTop(!watching->AlwaysOnTop()); return true;
        default: return false;
    }
}

// The entry point for every command. Leaving full screen counts as not handled when the window is
// not in full screen, so the caller is free to use the key for something else.
bool PlayerPanel::RunCommand(PlayerCommand command) {
    switch (command) {
        case PlayerCommand::ToggleFullscreen: fullscreen->Toggle(); return true;
        case PlayerCommand::LeaveFullscreen:
            // Every player leaves full screen on Esc.
            if (!IsFullscreen()) return false;
            LeaveFullscreen();
            return true;
        case PlayerCommand::Quit: emit quitRequested(); return true;
        default: return Run(command);
    }
}

// Returns false when the key was not used, so that it can go on to others. While text is being
// typed no key is taken. Whether the video has the focus is passed along because it can change
// what a key means.
bool PlayerPanel::HandleKey(QKeyEvent* event) {
    if (event->type() != QEvent::KeyPress || TypingText()) return false;
    const bool onVideo = QApplication::focusWidget() == &window_.player;
    return RunCommand(PlayerKey(event->key(), event->modifiers(), onVideo));
}

// Gives the skinned buttons the keys an ordinary button has. The keypad's Enter carries
// KeypadModifier, so that one is allowed, while any other modifier makes the press something else.
// A focused button uses up the key even if no action has been set on it.
bool PlayerPanel::PressFocusedButton(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    for (SkinButton* button : {playButton, stopButton, exitButton, menuButton}) {
        if (QApplication::focusWidget() != button->Panel()) continue;
        if (button->action) button->action();
        return true;
    }
    return false;
}

// ---- repeat and shuffle ----

void PlayerPanel::CycleRepeat() {
    // Goes from off to one, from one to all, and from all back to off. The text on the video comes
    // from the repeatChanged signal and not from here.
    PlaybackState& state = window_.state;
    const RepeatMode next = state.Repeat() == RepeatMode::Off   ? RepeatMode::One
                            : state.Repeat() == RepeatMode::One ? RepeatMode::All
                                                                : RepeatMode::Off;
    state.SetRepeat(next);
}

void PlayerPanel::ToggleShuffle() { window_.state.SetShuffle(!window_.state.Shuffle()); }

void PlayerPanel::StepVolume(int steps) { volume.Step(steps); }
void PlayerPanel::ToggleMute() { volume.ToggleMute(); }

// The player and the session's look take the new values even when nothing is loaded, so they are
// in place for a later play. Only a loaded movie is told and shows the text on screen.
void PlayerPanel::VolumeChanged() {
    window_.player.SetVolume(volume.Level(), volume.Muted());
    playSession.look.volume = volume.Level();
    playSession.look.muted = volume.Muted();
    if (!playSession.Loaded()) return;
    TellMovieSettings();
    playSession.ShowOnScreen(volume.Muted() ? QStringLiteral("Mute") : QStringLiteral("Volume %1%").arg(volume.Level()));
}

// The movie's variables are all text. Its bar compares "muted" with "true" and reads "volume" as a
// number, so these spellings have to match what Paint() expects. An empty cmdAspect stands for not
// keeping the shape.
void PlayerPanel::TellMovieSettings() {
    playSession.TellMovie(QStringLiteral("volume"), QString::number(volume.Level()));
    playSession.TellMovie(QStringLiteral("muted"), volume.Muted() ? QStringLiteral("true") : QStringLiteral("false"));
    playSession.TellMovie(QStringLiteral("cmdAspect"), keepAspect_ ? QStringLiteral("keep") : QString());
}

// Keeps the member, the session's look, the menu mark and the movie in step, so the setting should
// be changed only through here. The checks on the action allow a call before the menu exists;
// BuildPlayerMenu() then takes the mark from keepAspect_.
void PlayerPanel::SetKeepAspect(bool on) {
    keepAspect_ = on;
    playSession.look.keepAspect = on;
    // Off: the mode chosen carries the mark (its entry checked itself).
    if (keepAspectAction && on) keepAspectAction->setChecked(true);
    else if (keepAspectAction && keepAspectAction->isChecked()) keepAspectAction->setChecked(false);
    playSession.TellMovie(QStringLiteral("cmdAspect"), on ? QStringLiteral("keep") : QString());
}

void PlayerPanel::RememberPosition() { playSession.RememberPosition(); }

// ---- progress bar and time ----

// A status field of the movie read as a whole number; anything else raises
// AppError with a message for the user.
int PlayerPanel::FieldNumber(const QString& name) const {
    // Spaces around the number are allowed, but an empty field or "3.5" is an error. The message
    // quotes the text untrimmed, as the movie gave it.
    const QString text = window_.player.GetVariable(name);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// The two values differ in kind: loadedPercent is a percentage, while playedWidth is in pixels of
// the skin's own bar picture. Callers with a played percentage convert it with PlayedWidth()
// first.
void PlayerPanel::DrawBar(int loadedPercent, int playedWidth) {
    const SkinParts& p = window_.parts;
    barShown_ = {loadedPercent, playedWidth};
    const QList<Chapter> chapters = watching->Chapters();
    // The bar in the skin's pixels, and on a scaled screen once more from the
    // skin's finer pictures; chapter marks on both.
    const auto draw = [&](const QImage& empty, const QImage& loaded, const QImage& full, const QImage& handle,
                          int played) {
        QImage bar = DrawProgressBar(empty, loaded, full, handle, loadedPercent, played);
        // The marks are laid out over the width of the picture being drawn, so they stand at the
        // same share of the bar in both versions.
        DrawChapterMarks(bar, ChapterMarks(chapters, playSession.Length(), full.width()), played, empty, full);
        return bar;
    };
    const QImage bar = draw(p.pbaroff->Image(), p.pbarload->Image(), p.pbaron->Image(), p.scrub->Image(), playedWidth);
    QImage fine;
    // The finer bar is drawn only where the screen has more pixels than the skin, and the width
    // check keeps the scaling below from dividing by zero. Otherwise the image stays null.
    if (p.pbar->devicePixelRatioF() > 1 && p.pbaron->Image().width() > 0) {
        const QImage& full = p.pbaron->ForScreen();
        // The played width is scaled to the finer picture: 50 of 200 pixels becomes 100 of 400,
        // with any fraction cut off.
        fine = draw(p.pbaroff->ForScreen(), p.pbarload->ForScreen(), full, p.scrub->ForScreen(),
                    playedWidth * full.width() / p.pbaron->Image().width());
    }
    p.pbar->SetImage(bar, fine);
}

// An index below zero means no chapter at that place, and the tooltip is cleared. A chapter
// without a title is named by its number counted from one, so index 2 reads "Chapter 3".
void PlayerPanel::ShowChapterTip(int x) {
    QWidget* bar = window_.parts.pbar;
    const QList<Chapter> chapters = watching->Chapters();
    const int index = ChapterAt(chapters, playSession.Length(), x, window_.parts.pbaron->Image().width());
    const QString title = index < 0 ? QString() : chapters[index].title.trimmed();
    bar->setToolTip(index < 0 ? QString() : title.isEmpty() ? QStringLiteral("Chapter %1").arg(index + 1) : title);
}

// Does nothing until the movie is showing and some of it has loaded. All three fields are read
// before anything is changed, so a field that throws leaves both the time and the bar as they
// were. During a drag the time still runs on, but the bar belongs to the pointer.
void PlayerPanel::UpdateProgress() {
    if (!playSession.ShowsPlayerMovie() || window_.player.PercentLoaded() <= 0) return;
    const QString time = window_.player.GetVariable("controls.timelbl.text");
    const int played = FieldNumber("controls.pctlbl.text");
    const int loaded = FieldNumber("controls.pctlbl2.text");
    window_.parts.timeLabel->setText(time);
    if (!isScrubbing_) DrawBar(loaded, PlayedWidth(played, window_.parts.pbaron->Image().width()));
}

// Only marks the drag as begun; the bar is first redrawn when the pointer moves, and the video
// seeks on release.
void PlayerPanel::BeginScrub(QMouseEvent*) { isScrubbing_ = true; }

void PlayerPanel::Scrub(QMouseEvent* event) {
    if (!isScrubbing_ || !playSession.Loaded()) return;
    // Before anything has loaded the field is not read, since a text that is no number would
    // throw, and the bar shows nothing loaded.
    const int loaded = window_.player.PercentLoaded() > 0 ? FieldNumber("controls.pctlbl2.text") : 0;
    // The played part and the handle follow the pointer, two pixels to its left.
    DrawBar(loaded, int(event->position().x()) - 2);
}

// Turns the release point into a percentage of the bar's width and seeks once, however far the
// pointer was dragged.
void PlayerPanel::EndScrub(QMouseEvent* event) {
    const int percent = SeekPercent(int(event->position().x()), window_.parts.pbaron->Image().width());
    // This is the field UpdateProgress() reads the played part from, so the next redraw can start
    // from the chosen place instead of the old one.
    if (window_.player.PercentLoaded() > 0) playSession.TellMovie("controls.pctlbl.text", QString::number(percent));
    if (playSession.ShowsPlayerMovie()) playSession.TellMovie("cmdSeek", QString::number(percent));
    // Cleared last, so that the timer's redraws take over the bar again only after the movie has
    // been told.
    isScrubbing_ = false;
}

// Called when the window has been moved by dragging, which can leave a button showing its pressed
// or hovered picture.
void PlayerPanel::WindowDragged() {
    for (SkinButton* button : {playButton, stopButton, exitButton, menuButton}) button->BackToNormal();
    // Leaving full screen comes back to where the window was dragged.
    QRect saved = fullscreen->SavedWindowRect();
    // moveTopLeft shifts the rectangle and keeps its size, where setTopLeft would resize it.
    saved.moveTopLeft(window_.window.pos());
    fullscreen->SetSavedWindowRect(saved);
}
