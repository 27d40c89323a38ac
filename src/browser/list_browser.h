#pragma once

#include "browser/list_page_view.h"
#include "browser/recent_places.h"
#include "browser/row_label.h"
#include "playback/play_queue.h"
#include "playlist/list_model.h"
#include "skin/skin_loader.h"

#include <QHash>
#include <QObject>
#include <array>

class LinkHint;
class WatchMarks;
class QAction;
class QLabel;
class QMenu;

// The column of skinned rows that shows one level of the list model at a time.
// The rows are a fixed pool, made once per skin and refilled: row r shows entry
// `firstShown` + r of the level's table. Rows are named pan00..pan19 (panel),
// plt.. (picture) and lbl.. (label); handlers find their row from the last two
// characters of the name. It follows the model's signals: a level entered, a
// list opened, entries added, changed or removed.
class ListBrowser : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 20;
    // Rows at the lower levels sit this much lower, below the back button.
    static constexpr int kLevelOffset = 15;

    ListBrowser(ListModel& model, SkinParts& parts, SkinLoader& skin);

    // Rows for a list area: its height over the row bitmap's height, less one at
    // the first showing (plus one after a skin change), never negative and never
    // more than the pool; a bitmap of height 0 gives none.
    static int RowCountFor(int listAreaHeight, int rowBitmapHeight, int extraRows = -1);

    void BuildRows();
    void FreeRows();
    void RebuildRows();
    void FillRows(int first);
    void ClearHighlight();
    void SelectRow(int row, bool play);
    // Enters the model's current level again: read afresh, shown from the top.
    void ShowLevel();

    // Row events; `sender` is the row's picture or label.
    void SelectRowOf(QObject* sender);
    void OpenRowOf(QObject* sender);
    void GoUpOneLevel();
    void PlayHighlightedRow();
    // Play with nothing played yet: the highlighted item, or the first one of
    // the items shown; false when the list shows no items.
    bool PlayHighlightedOrFirst();

    // The sub-category that plays, in the order it plays: the items as they
    // were when its play began, wherever the list has moved since.
    int PlayingEntry() const { return playing_.entry; }
    int PlayingCount() const { return playing_.entry >= 0 ? int(playingUrls_.size()) : 0; }
    // The play moved on to another entry of that sub-category (-1: to
    // something that is no item of the list); while it is shown, the entry's
    // row is scrolled into view and highlighted.
    void ShowPlaying(int entry);
    // Something that is no item of the list plays: no row carries the mark.
    void LeavePlaying();

    // The keyboard, while the list has the focus.
    void MoveHighlightBy(int entries);
    void HighlightEntry(int entry);
    // The next entry after the highlighted one whose name starts with `text`
    // (case ignored), from the top again after the last; false when none does.
    bool JumpToName(const QString& text);
    // The highlighted entry: a category or sub-category opens, an item plays.
    void OpenHighlighted();
    // A key pressed while the list has the focus: moves, opens, goes back,
    // asks to delete, or jumps to the name typed; true when it was the list's.
    bool HandleKey(QKeyEvent* event);
    int Rows() const { return filledRows; }
    // The list area takes the keyboard's focus for the list.
    QWidget* FocusWidget() const;
    bool HasFocus() const;
    // Whether `widget` is part of the list as shown (its rows, its area, its
    // scroll bar and buttons); a folded list has none.
    bool ShowsInList(const QWidget* widget) const;

    // Scrolling.
    void ScrollDownOne();
    void ScrollUpOne();
    void HighlightNextRow();
    void HighlightPreviousRow();
    // One wheel step: below 0 turned towards the user (further down the list).
    void WheelStep(int direction);
    void BeginThumbDrag();
    void DragThumb(int y);
    void EndThumbDrag();

    // The level's highlighted row picture (what a selected row shows).
    const QImage& HighlightedRowImage() const { return HighlightedRow().Image(); }

    // Shows the place the user was at in the list open now, as far as the list
    // still has it: the category, the sub-category, and the item played last,
    // highlighted and scrolled into view. An empty place changes nothing.
    void ReturnTo(const RecentPlace& place);
    // The place shown now, as ReturnTo takes it.
    RecentPlace Place() const;

    // What the list area says beside the rows.
    RowLabel* LevelName() const { return levelName_; }
    LinkHint* EmptyListHint() const { return emptyHint_; }

    int rowCount = 0;
    int entryCount = 0;
    int filledRows = 0;
    int highlightedRow = 0;
    int firstShown = 0;
    bool rowsBuilt = false;
    bool scrollDragging = false;

    std::array<QWidget*, kMaxRows> rowPanels{};
    std::array<SkinPicture*, kMaxRows> rowImages{};
    std::array<RowLabel*, kMaxRows> rowLabels{};

    // Wiring from the window.
    QMenu* rowMenu = nullptr;            // the list's popup menu
    QAction* playFileEntry = nullptr;    // its "Play file" entry
    ListPageView* listPage = nullptr;
    // Where each list's place is kept; none: nothing is kept.
    RecentPlaces* recentPlaces = nullptr;
    // What the user has seen of followed items (their rows show it), and why a
    // followed source failed last, by its address (its row's tooltip says it).
    WatchMarks* watchMarks = nullptr;
    QHash<QString, QString> sourceFailures;
signals:
    // The user asked for an item to play: the sub-category's items as they
    // are now, from that item on.
    void playRequested(const PlayQueue& queue);
    // The hint's link in an empty list.
    void demoListRequested();
    // Delete was pressed on an entry.
    void deleteRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The model's news.
    void LevelEntered();
    void EntriesChanged(ListLevel level);
    static int RowOf(QObject* control);
    QString EntryName(int entry) const;
    const SkinPicture& NormalRow() const;
    const SkinPicture& HighlightedRow() const;
    void PlaceRows();
    void DrawScrollbar(int first, int thumbTop);
    void DoubleClickRow(int row);
    // The entry now playing: its row is marked while its sub-category is
    // shown, and its play is asked for.
    void PlayFromHere(int entry);
    void UpdateMarks();
    // A followed sub-category's row counts its new items; an item's row shows
    // whether it is new, watched or how far it was played.
    void ShowFollowing(int entry, int row);
    // Shows `entry` of the level in the rows, scrolling as little as needed, and highlights it.
    void ShowEntry(int entry);
    bool IsPlaying(int entry) const;
    // The back arrow and the level's name above the rows.
    void ShowLevelHead();
    void ShowEmptyListHint();
    void RememberPlace();
    int Last() const { return entryCount - filledRows; }

    ListModel& model_;
    bool afterDoubleClick_ = false;
    QString typedName_;  // letters typed into the list, while they come quickly
    qint64 typedAt_ = 0;
    // An item of a sub-category (by its section number) of a list.
    struct ItemPlace {
        QString list;
        int title = -1;
        int entry = -1;
    };
    // Whether `item` is in the sub-category shown now.
    bool Shows(const ItemPlace& item) const;
    ItemPlace playing_;     // marked while shown
    QStringList playingUrls_, playingNames_;
    ItemPlace lastPlayed_;  // remembered; also the one a returned-to place names
    RowLabel* levelName_ = nullptr;
    LinkHint* emptyHint_ = nullptr;
    SkinParts& parts_;
    SkinLoader& skin_;
};
