#pragma once

#include "playback/play_queue.h"
#include "playlist/watch_marks.h"
#include "sources/followed_sources.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

class DesktopNotifier;
class ListBrowser;
class ListModel;
class PlaybackSession;
class QAction;
class QMenu;
class QWidget;
class SingleWindowService;

// Following in the window: the list menu's entries, the refreshes (after the
// first picture and every `[main] followEvery=` minutes, default 60), the
// watch marks kept from what plays, the desktop's note when a refresh finds
// something (`[main] notify=0` turns it off), and the commands a start without
// a window hands over the bus.
class FollowingControls : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultEveryMinutes = 60;

    FollowingControls(ListModel& model, ListBrowser& browser, PlaybackSession& playSession, HttpClient& http,
                      const QString& programDir, QWidget* window);
    ~FollowingControls() override;

    // "Follow...", "Refresh", "Mark as watched", "Mark as unwatched" and "Play
    // unwatched", each shown where it applies.
    void AddMenuEntries(QMenu* menu);
    // The first refresh now, then one every followEvery minutes.
    void Start();
    // Commands handed to this window over the bus.
    void Serve(SingleWindowService& service);

    // The menu's commands, for the entry selected in the list.
    void AskToFollow();
    QCoro::Task<> FollowAddress(QString address);
    // "Follow..." elsewhere (the add-URL wizard): follows `address` as the
    // menu's does, or asks for one when it is empty.
    void Follow(const QString& address);
    void RefreshSelected();
    void MarkSelected(bool watched);
    void PlayUnwatched();
    // Shows the sub-category following `source` (a click on the desktop's note).
    void ShowSource(const QString& source);

    FollowedSources sources;
    WatchMarks marks;

signals:
    // "Play unwatched": the sub-category's unwatched items, oldest first.
    void playRequested(const PlayQueue& queue);

private:
    QCoro::Task<> RunRefresh(QStringList only);
    QCoro::Task<> AnswerCommand(SingleWindowService* service, QStringList command, quint64 ticket);
    void Refreshed(const QList<SourceReport>& reports);
    // The followed sub-category the menu acts on (its section), or -1.
    int SelectedFollowedTitle() const;
    QString SelectedItemAddress() const;
    void UpdateMenu();
    void ShowMarks();
    // What plays moves on: how far the last item got is kept.
    void KeepPlayed();

    ListModel& model_;
    ListBrowser& browser_;
    PlaybackSession& playSession_;
    QWidget* window_;
    QString programDir_;
    DesktopNotifier* notifier_ = nullptr;
    bool notify_ = true;
    QTimer every_;
    QAction* followAction_ = nullptr;
    QAction* refreshAction_ = nullptr;
    QAction* watchedAction_ = nullptr;
    QAction* unwatchedAction_ = nullptr;
    QAction* playUnwatchedAction_ = nullptr;
    // The play being watched: its address and how far it got.
    QString playing_;
    double playedTo_ = 0;
    double length_ = 0;
};
