/*
 * Ties followed sources and watch marks to the list, the menu, the player and the desktop. A
 * timer, the menu or a command from the bus starts work in sources; its reports come back through
 * Refreshed, which updates failures and sends notes. Playback signals gather the address, position
 * and length of the current item, and KeepPlayed turns them into a mark when that play ends or
 * gives way. The marks object is shared with the sources and the browser, so changes made here are
 * followed by ShowMarks. Coroutines run through RunGuarded, except where one awaits another.
 */
#include "browser/following_controls.h"

#include "browser/list_browser.h"
#include "desktop/guarded.h"
#include "desktop/message_box.h"
#include "desktop/mpris.h"
#include "desktop/notifications.h"
#include "desktop/single_window.h"
#include "playback/playback_session.h"
#include "playlist/ini_file.h"
#include "playlist/list_model.h"
#include "sources/follow_command.h"
#include "sources/service_settings.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>
#include <cstdio>

FollowingControls::FollowingControls(ListModel& model, ListBrowser& browser, PlaybackSession& playSession,
                                     HttpClient& http, const QString& programDir, QWidget* window)
    : QObject(window),
      sources(model, http),
      marks(programDir + "marks.ini"),
      model_(model),
      browser_(browser),
      playSession_(playSession),
      window_(window),
      programDir_(programDir) {
    const IniFile settings(programDir + "settings.ini");
    const int everyMinutes = settings.ReadInteger("main", "followEvery", kDefaultEveryMinutes);
    notify_ = settings.ReadInteger("main", "notify", 1) != 0;
    sources.ytDlp = ServiceSettings::Load(programDir).ytdl;
    // The sources and the browser get pointers to this object's marks rather than copies, so all
    // three work on the same state.
    sources.marks = &marks;
    browser_.watchMarks = &marks;
    // The interval is at least a minute: followEvery=0 gives 60000 ms rather than a timer that
    // fires without pause.
    every_.setInterval(std::max(1, everyMinutes) * 60 * 1000);
    connect(&every_, &QTimer::timeout, this, [this] { RunGuarded(RunRefresh({})); });
    connect(&sources, &FollowedSources::refreshed, this, &FollowingControls::Refreshed);
    notifier_ = new DesktopNotifier(DesktopBusConnection(), this);
    connect(notifier_, &DesktopNotifier::activated, this, &FollowingControls::ShowSource);

    // How far each item got, from what plays.
    connect(&playSession_, &PlaybackSession::positionChanged, this, [this](double seconds) {
        const QString address = playSession_.CurrentTrack().address;
        // A new item is noticed by its first position report. The old one is stored first, because
        // playedTo_ and length_ still belong to it until KeepPlayed resets them.
        if (address != playing_) {
            KeepPlayed();
            playing_ = address;
            // Played at all, an item is no longer new.
            if (marks.IsNew(address)) {
                marks.Played(address, 0, 0);
                ShowMarks();
            }
        }
        // A position or length that is not finite is passed over, so the last usable value stays.
        if (std::isfinite(seconds)) playedTo_ = seconds;
        if (const double length = playSession_.Length(); std::isfinite(length)) length_ = length;
    });
    connect(&playSession_, &PlaybackSession::ended, this, [this] {
        // The last position report may fall short of the end, say 598.7 of 600 seconds; the full
        // length is stored instead.
        playedTo_ = length_;
        KeepPlayed();
    });
    connect(&playSession_, &PlaybackSession::stateChanged, this, [this](PlaybackSession::State state) {
        // Resolving counts as well as Stopped, so the item that was playing is stored before the
        // next one reports a position.
        if (state == PlaybackSession::State::Stopped || state == PlaybackSession::State::Resolving) KeepPlayed();
    });
}

FollowingControls::~FollowingControls() = default;

void FollowingControls::KeepPlayed() {
    if (playing_.isEmpty()) return;
    // exchange empties playing_ while handing its value on. A second call for the same play, such
    // as Stopped after ended, then returns early and cannot overwrite the mark with zeros.
    marks.Played(std::exchange(playing_, QString()), playedTo_, length_);
    playedTo_ = length_ = 0;
    ShowMarks();
}

void FollowingControls::ShowMarks() {
    // Filling from the row already shown first keeps the scroll position. Before the rows are
    // built there is nothing to redraw.
    if (browser_.rowsBuilt) browser_.FillRows(browser_.firstShown);
}

void FollowingControls::AddMenuEntries(QMenu* menu) {
    menu->addSeparator();
    followAction_ = menu->addAction("Follow...", this, [this] { AskToFollow(); });
    followAction_->setObjectName("followAction");
    refreshAction_ = menu->addAction("Refresh", this, [this] { RefreshSelected(); });
    refreshAction_->setObjectName("refreshFollowedAction");
    watchedAction_ = menu->addAction("Mark as watched", this, [this] { MarkSelected(true); });
    watchedAction_->setObjectName("markWatchedAction");
    unwatchedAction_ = menu->addAction("Mark as unwatched", this, [this] { MarkSelected(false); });
    unwatchedAction_->setObjectName("markUnwatchedAction");
    playUnwatchedAction_ = menu->addAction("Play unwatched", this, [this] { PlayUnwatched(); });
    playUnwatchedAction_->setObjectName("playUnwatchedAction");
    connect(menu, &QMenu::aboutToShow, this, &FollowingControls::UpdateMenu);
    // Sets the visibility once now; later it is worked out anew each time the menu is about to
    // show.
    UpdateMenu();
}

void FollowingControls::UpdateMenu() {
    // The five actions are made together in AddMenuEntries, so testing one is enough.
    if (!followAction_) return;
    const bool followed = SelectedFollowedTitle() >= 0;
    const bool items = model_.currentLevel == ListLevel::Items && !SelectedItemAddress().isEmpty();
    refreshAction_->setVisible(followed);
    playUnwatchedAction_->setVisible(followed);
    watchedAction_->setVisible(items && !marks.IsWatched(SelectedItemAddress()));
    // This asks for any mark at all, while the line above asks for the watched one. An item with
    // some other mark therefore shows both entries.
    unwatchedAction_->setVisible(items && marks.Of(SelectedItemAddress()).state != WatchMarks::State::None);
}

// At the sub-category level the selected row is translated to a section through
// shownTitleSections; at the item level selectedTitle is used as the section itself. A row out of
// range becomes -1, and a title without a source gives -1 too, so callers only need to test for a
// negative result.
int FollowingControls::SelectedFollowedTitle() const {
    int section = -1;
    if (model_.currentLevel == ListLevel::SubCategories)
        section = model_.shownTitleSections.value(model_.selectedTitle, -1);
    else if (model_.currentLevel == ListLevel::Items)
        section = model_.selectedTitle;
    return model_.titles.value(section).source.isEmpty() ? -1 : section;
}

QString FollowingControls::SelectedItemAddress() const {
    // Empty outside the item level, which MarkSelected and UpdateMenu take as no item selected.
    if (model_.currentLevel != ListLevel::Items) return {};
    return model_.ShownItem(model_.selectedItem).url;
}

void FollowingControls::AskToFollow() {
    auto* dialog = new QInputDialog(window_);
    dialog->setObjectName("followDialog");
    dialog->setWindowTitle("Follow");
    dialog->setLabelText("Address of a feed, playlist or channel:");
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QInputDialog::textValueSelected, this,
            [this](const QString& address) { RunGuarded(FollowAddress(address)); });
    dialog->open();
}

void FollowingControls::Follow(const QString& address) {
    if (address.trimmed().isEmpty()) AskToFollow();
    else RunGuarded(FollowAddress(address));
}

// The address is taken by value, since the coroutine may still need it after the caller's string
// is gone.
QCoro::Task<> FollowingControls::FollowAddress(QString address) {
    QCoro::Task<SourceReport> follow = sources.Follow(address);
    const SourceReport report = co_await follow;
    // The list moves to the source before a message box opens. A source that is not among the
    // followed titles leaves the list where it was.
    ShowSource(report.source);
    if (!report.failure.isEmpty()) MessageBox::Error(report.failure);
    if (!report.notice.isEmpty()) MessageBox::Show(report.notice);
}

void FollowingControls::Start() {
    // The timer first fires after a whole interval, so the first refresh is started by hand.
    RunGuarded(RunRefresh({}));
    every_.start();
}

void FollowingControls::RefreshSelected() {
    const int section = SelectedFollowedTitle();
    if (section >= 0) RunGuarded(RunRefresh({model_.titles.value(section).source}));
}

QCoro::Task<> FollowingControls::RunRefresh(QStringList only) {
    // One refresh at a time: the next timer turn catches up.
    if (sources.Busy()) co_return;
    QCoro::Task<QList<SourceReport>> refresh = sources.Refresh(only);
    // The result is not used here: the reports arrive at Refreshed through the signal.
    co_await refresh;
}

void FollowingControls::Refreshed(const QList<SourceReport>& reports) {
    for (const SourceReport& report : reports) {
        // A source that worked this time loses its earlier failure; sources without a report keep
        // theirs.
        if (report.failure.isEmpty()) browser_.sourceFailures.remove(report.source);
        else browser_.sourceFailures.insert(report.source, report.failure);
        if (!report.failure.isEmpty()) std::fprintf(stderr, "TVRPlayer: %s\n", qPrintable(report.failure));
        if (report.added > 0 && notify_)
            notifier_->Notify(report.added == 1 ? QStringLiteral("1 new video in %1").arg(report.name)
                                                : QStringLiteral("%1 new videos in %2").arg(report.added).arg(report.name),
                              QString(), report.source);
    }
    ShowMarks();
}

void FollowingControls::MarkSelected(bool watched) {
    const QString address = SelectedItemAddress();
    if (address.isEmpty()) return;
    if (watched) marks.MarkWatched(address);
    else marks.MarkUnwatched(address);
    ShowMarks();
}

void FollowingControls::PlayUnwatched() {
    const int section = SelectedFollowedTitle();
    if (section < 0) return;
    // The selection may still be at the sub-category level, so the item level is loaded before
    // items is read.
    model_.LoadItemLevel();
    PlayQueue queue;
    const QString titleId = QString::number(section);
    // The list holds the newest first; unwatched ones play from the oldest on.
    for (int n = model_.ItemCount() - 1; n >= 0; --n) {
        // Items of other titles are passed over. With A, B and C from newest to oldest and B
        // watched, the queue becomes C, A.
        if (model_.items[n].titleId != titleId || marks.IsWatched(model_.items[n].url)) continue;
        queue.entries.append({model_.items[n].url, model_.items[n].name});
    }
    // When everything is watched, no request is sent and what plays is left alone.
    if (queue.IsEmpty()) return;
    queue.information = QLatin1String(FollowedSources::kCategory) + " // " + model_.titles.value(section).name;
    emit playRequested(queue);
}

void FollowingControls::ShowSource(const QString& source) {
    for (const ListModel::Followed& followed : model_.FollowedTitles()) {
        // Sources are compared as exact text, and the first match ends the search.
        if (followed.source != source) continue;
        RecentPlace place;
        place.level = ListLevel::Items;
        place.category = model_.titles.value(followed.titleSection).mainId.toInt();
        place.title = followed.titleSection;
        browser_.ReturnTo(place);
        // The list is moved even without a window; only raising it needs one.
        if (window_) {
            window_->show();
            window_->raise();
            window_->activateWindow();
        }
        return;
    }
}

void FollowingControls::Serve(SingleWindowService& service) {
    connect(&service, &SingleWindowService::commandRequested, this,
            [this, &service](const QStringList& command, quint64 ticket) {
                RunGuarded(AnswerCommand(&service, command, ticket));
            });
}

QCoro::Task<> FollowingControls::AnswerCommand(SingleWindowService* service, QStringList command, quint64 ticket) {
    // The service may be destroyed while the command is awaited. The QPointer then turns null and
    // the answer is dropped.
    const QPointer<SingleWindowService> answerTo(service);
    QCoro::Task<FollowingOutcome> run = RunFollowingCommand(sources, command);
    const FollowingOutcome outcome = co_await run;
    // The ticket goes back unchanged, so the service can match the answer to its request.
    if (answerTo) answerTo->Answer(ticket, outcome.exitCode, outcome.standardOutput, outcome.standardError);
}
