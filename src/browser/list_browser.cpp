/*
 * Keeps a fixed pool of row widgets filled from the current level of the list model and turns
 * mouse, wheel, scroll bar and key input into selecting, opening and playing entries. Input
 * changes `firstShown` and `highlightedRow`, FillRows writes the matching entries into the rows,
 * and SelectRow paints the highlight and reports the selection to the model and the page. Opening
 * goes through DoubleClickRow, which sets the model's selection before entering the next level;
 * the model's signals then refill the rows. The sub-category that plays is kept as its own copy,
 * so browsing elsewhere does not disturb it. Rows must be built before entries can appear.
 */
#include "browser/list_browser.h"

#include "desktop/guarded.h"
#include "skin/accessible_parts.h"

#include "browser/link_hint.h"
#include "browser/scroll_math.h"
#include "playback/player_keys.h"
#include "playlist/watch_marks.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

ListBrowser::ListBrowser(ListModel& model, SkinParts& parts, SkinLoader& skin)
    : model_(model), parts_(parts), skin_(skin) {
    connect(&model_, &ListModel::levelChanged, this, &ListBrowser::LevelEntered);
    connect(&model_, &ListModel::modelReset, this, [this] {
        // A list opened: its top level, nothing highlighted.
        LevelEntered();
        // LevelEntered fills the rows with row 0 painted as highlighted, so the highlight can only
        // be taken off afterwards. `highlightedRow` stays 0, so the keys still start from the
        // first entry.
        ClearHighlight();
    });
    connect(&model_, &ListModel::entriesInserted, this, &ListBrowser::EntriesChanged);
    connect(&model_, &ListModel::entriesRemoved, this, &ListBrowser::EntriesChanged);
    connect(&model_, &ListModel::entryChanged, this, [this](ListLevel level) { EntriesChanged(level); });
    // The scroll bar is put together from the skin's pictures at the screen's
    // pixels: again on a screen of another ratio.
    connect(&skin_, &SkinLoader::screenRatioChanged, this, [this] { DrawScrollbar(firstShown, -1); });
    // Where the user is below the top level, over the blank level label; a
    // click goes through to it (it climbs a level).
    levelName_ = new RowLabel(parts_.window);
    levelName_->setObjectName("levelName");
    levelName_->setAttribute(Qt::WA_TransparentForMouseEvents);
    levelName_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    levelName_->hide();
    // An empty list says what to do instead of showing a blank drawer.
    emptyHint_ = new LinkHint(parts_.window);
    emptyHint_->setObjectName("emptyListHint");
    emptyHint_->hide();
    connect(emptyHint_, &LinkHint::linkActivated, this, &ListBrowser::demoListRequested);
}

// Whole bitmaps that fit, then the correction. An area 190 high with a bitmap 18 high gives 10, so
// 9 rows with the default -1 and 11 with +1. An area 400 high gives 22 + 1 = 23, cut to the 20 of
// the pool.
int ListBrowser::RowCountFor(int listAreaHeight, int rowBitmapHeight, int extraRows) {
    if (rowBitmapHeight <= 0) return 0;
    return std::clamp(listAreaHeight / rowBitmapHeight + extraRows, 0, kMaxRows);
}

// "plt07" and "lbl07" both give 7. This needs the two-digit numbering of BuildRows; a name that
// does not end in a number would come out as row 0.
int ListBrowser::RowOf(QObject* control) { return control->objectName().right(2).toInt(); }

QString ListBrowser::EntryName(int entry) const {
    if (model_.currentLevel == ListLevel::SubCategories) return model_.ShownTitle(entry).name;
    if (model_.currentLevel == ListLevel::Items) return model_.ShownItem(entry).name;
    return model_.categories.value(entry).name;
}

const SkinPicture& ListBrowser::NormalRow() const {
    return *(model_.currentLevel == ListLevel::Items ? parts_.file2 : parts_.item2);
}

const SkinPicture& ListBrowser::HighlightedRow() const {
    return *(model_.currentLevel == ListLevel::Items ? parts_.file : parts_.item);
}

// Rows stand two pixels closer than the bitmap is high: with a bitmap of 20 the pitch is 18, and
// row 3 starts 54 below the first. The start depends on the current level, so this has to run
// again whenever the level changes.
void ListBrowser::PlaceRows() {
    const QRect list = parts_.Main->geometry();
    const int pitch = parts_.item->Image().height() - 2;
    const int top = list.top() + (model_.currentLevel == ListLevel::Categories ? 0 : kLevelOffset);
    for (int r = 0; r < rowCount; ++r)
        if (rowPanels[r]) rowPanels[r]->setGeometry(list.left() + 1, top + r * pitch, list.width() - 3, pitch);
}

// Expects `rowCount` to be set and the pool to be empty, since existing pointers would be
// overwritten without being deleted. The model's three levels are loaded first so that FillRows
// has entries to show.
void ListBrowser::BuildRows() {
    rowsBuilt = true;
    model_.LoadMainLevel();
    model_.LoadTitleLevel(0);
    model_.LoadItemLevel();
    QFont font = parts_.catname->font();
    const int labelHeight = 14;
    for (int r = 0; r < rowCount; ++r) {
        // Padded to two digits because RowOf reads exactly the last two characters.
        const QString number = QStringLiteral("%1").arg(r, 2, 10, QChar('0'));
        auto* panel = new QWidget(parts_.window);
        panel->setObjectName("pan" + number);
        auto* image = new SkinPicture(panel, qPrintable("plt" + number), false);
        auto* label = new RowLabel(panel);
        label->setObjectName("lbl" + number);
        label->setFont(font);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Centres the caption on the picture: for a bitmap 20 high, 10 - 7 puts it at y = 3. The
        // label is as wide as the whole list area, and the panel clips what sticks out.
        label->setGeometry(20, parts_.item->Image().height() / 2 - labelHeight / 2, parts_.Main->width(), labelHeight);
        for (QWidget* control : {static_cast<QWidget*>(image), static_cast<QWidget*>(label)}) {
            control->setCursor(Qt::PointingHandCursor);
            // The right button belongs to eventFilter, which opens the row menu itself; with this
            // policy Qt neither makes a context menu event of it nor hands it to the parent.
            control->setContextMenuPolicy(Qt::PreventContextMenu);
            // Picture and label cover the panel between them, so both are watched and a press on
            // either finds the same row.
            control->installEventFilter(this);
        }
        image->ShowPictureOf(*parts_.item2);
        SetAccessibleRole(panel, QAccessible::ListItem, QString());
        panel->hide();
        rowPanels[r] = panel;
        rowImages[r] = image;
        rowLabels[r] = label;
    }
    PlaceRows();
    // The pictures take their size from the panels, which have their final size only after
    // PlaceRows.
    for (int r = 0; r < rowCount; ++r) rowImages[r]->resize(rowPanels[r]->size());
    // The rows lie above the back button and the level label, which at the top
    // level sits over the first row with an empty caption.
    FillRows(0);
    ShowLevelHead();
}

// Deleting a panel deletes its picture and label too, as they are its children, so their pointers
// are only cleared. The loop covers the whole pool and not just `rowCount`, and the null pointers
// tell FillRows and SelectRow that there is no row.
void ListBrowser::FreeRows() {
    for (int r = 0; r < kMaxRows; ++r) {
        delete rowPanels[r];
        rowPanels[r] = nullptr;
        rowImages[r] = nullptr;
        rowLabels[r] = nullptr;
    }
    // Without rows nothing is shown; the next build starts afresh.
    filledRows = 0;
}

// The old rows must go before `rowCount` changes and BuildRows fills the arrays again. ShowLevel
// then enters the current level afresh, which brings the view back to its top.
void ListBrowser::RebuildRows() {
    FreeRows();
    // A new skin's pool has two rows more than the first showing gives.
    rowCount = RowCountFor(parts_.Main->height(), parts_.file->Image().height(), +1);
    BuildRows();
    ShowLevel();
}

// Refreshes `entryCount` and `filledRows` for the current level, which Last() and the scrolling
// methods rely on. It does not store `first`: the caller keeps `firstShown` equal to it, because
// UpdateMarks and the selection work from that field. `first` should lie between 0 and Last(), so
// that each filled row has an entry.
void ListBrowser::FillRows(int first) {
    if (model_.currentLevel == ListLevel::SubCategories) entryCount = model_.ShownTitleCount();
    else if (model_.currentLevel == ListLevel::Items) entryCount = model_.ShownItemCount();
    else entryCount = model_.CategoryCount();
    // Counts the rows that really exist, so a model signal that comes before BuildRows or after
    // FreeRows fills nothing and touches no null pointer.
    int built = 0;
    while (built < rowCount && rowPanels[built]) ++built;
    filledRows = std::min(entryCount, built);
    const QColor text = SkinColor(skin_.rowTextColor), highlight = SkinColor(skin_.rowHighlightColor);
    // Every row is hidden and set back first; with 4 entries in a pool of 9, rows 4 to 8 would
    // otherwise keep showing what they held before.
    for (int r = 0; r < built; ++r) {
        rowImages[r]->ShowPictureOf(r == highlightedRow ? HighlightedRow() : NormalRow());
        SetTextColor(rowLabels[r], r == highlightedRow ? highlight : text);
        rowPanels[r]->hide();
    }
    for (int e = first; e < first + filledRows; ++e) {
        const int r = e - first;
        const QString name = EntryName(e);
        rowLabels[r]->setText(name);
        rowLabels[r]->setToolTip(name);
        rowPanels[r]->setAccessibleName(name);
        rowLabels[r]->SetMarked(IsPlaying(e));
        // Has to follow setText and setToolTip, since it appends to both.
        ShowFollowing(e, r);
        rowPanels[r]->show();
    }
    DrawScrollbar(first, -1);
    ShowEmptyListHint();
}

// Relies on FillRows having just written the plain name: run twice on one row, it would turn "News
// (3)" into "News (3) (3)".
void ListBrowser::ShowFollowing(int entry, int row) {
    RowLabel* label = rowLabels[row];
    // The row may have shown another item before, so its old state is cleared even when nothing is
    // known of the new one.
    label->SetSeen(RowLabel::Seen::Unknown);
    if (!watchMarks) return;
    if (model_.currentLevel == ListLevel::Items) {
        const WatchMarks::Mark mark = watchMarks->Of(model_.ShownItem(entry).url);
        if (mark.state == WatchMarks::State::New) label->SetSeen(RowLabel::Seen::New);
        else if (mark.state == WatchMarks::State::Watched) label->SetSeen(RowLabel::Seen::Watched);
        else if (mark.state == WatchMarks::State::PartWay) label->SetSeen(RowLabel::Seen::PartWay, mark.share);
        return;
    }
    if (model_.currentLevel != ListLevel::SubCategories) return;
    // Rows are numbered as shown, while items refer to their sub-category by section number. An
    // entry out of range gives -1, and a sub-category without a source ends the work here.
    const int section = model_.shownTitleSections.value(entry, -1);
    const QString source = model_.titles.value(section).source;
    if (source.isEmpty()) return;
    const QString titleId = QString::number(section);
    int fresh = 0;
    for (int n = 0; n < model_.ItemCount(); ++n)
        if (model_.items[n].titleId == titleId && watchMarks->IsNew(model_.items[n].url)) ++fresh;
    if (fresh > 0) label->setText(QStringLiteral("%1 (%2)").arg(label->text()).arg(fresh));
    if (const QString failure = sourceFailures.value(source); !failure.isEmpty())
        label->setToolTip(label->toolTip() + '\n' + failure);
}

// All three parts have to match: the same sub-category number in another list file is another
// place. The default ItemPlace has entry -1 and so is never shown.
bool ListBrowser::Shows(const ItemPlace& item) const {
    return model_.currentLevel == ListLevel::Items && item.entry >= 0 && item.list == model_.listPath &&
           item.title == model_.selectedTitle;
}

bool ListBrowser::IsPlaying(int entry) const { return Shows(playing_) && entry == playing_.entry; }

// Copies the shown items, so later changes to the list do not shift the running queue. All state
// is stored before the signal goes out: a receiver that answers at once with ShowPlaying for the
// same entry finds it already current and changes nothing.
void ListBrowser::PlayFromHere(int entry) {
    // A play from the rows shown starts their order; the items that follow are
    // the ones shown now.
    const QList<ListItem> shown = model_.ShownItems();
    playingUrls_ = Column(shown, &ListItem::url);
    playingNames_ = Column(shown, &ListItem::name);
    playing_ = {model_.listPath, model_.selectedTitle, entry};
    lastPlayed_ = playing_;
    UpdateMarks();
    RememberPlace();
    PlayQueue queue;
    for (int i = 0; i < playingUrls_.size(); ++i) queue.entries.append({playingUrls_.at(i), playingNames_.value(i)});
    queue.current = entry;
    queue.information = model_.openCategoryName + " // " + model_.openTitleName;
    emit playRequested(queue);
}

// Goes by `firstShown`, so that has to match what the rows hold when this is called.
void ListBrowser::UpdateMarks() {
    for (int r = 0; r < filledRows; ++r)
        if (rowLabels[r]) rowLabels[r]->SetMarked(IsPlaying(firstShown + r));
}

// `lastPlayed_` is kept on purpose of Place(): the item played last can still be returned to after
// something else plays.
void ListBrowser::LeavePlaying() {
    playing_ = {};
    playingUrls_.clear();
    playingNames_.clear();
    UpdateMarks();
}

// Follows a move the player has already made, so it emits no playRequested. `entry` counts in the
// copied queue. When nothing of the list plays, PlayingCount() is 0 and every entry from 0 up is
// turned away.
void ListBrowser::ShowPlaying(int entry) {
    if (entry < 0) {
        LeavePlaying();
        return;
    }
    if (entry >= PlayingCount() || entry == playing_.entry) return;
    playing_.entry = entry;
    lastPlayed_ = playing_;
    model_.playingItem = entry;
    // The model's selection and the view move only while the playing sub-category is on screen;
    // elsewhere the user's browsing is left alone.
    if (Shows(playing_)) {
        model_.selectedItem = entry;
        ShowEntry(entry);
    }
    UpdateMarks();
    RememberPlace();
}

// With 10 rows from entry 5 on, entry 17 gives 17 - 10 + 1 = 8 as the first, which puts it in the
// last row; entry 3 would become the first row. An entry already in view scrolls nothing, and one
// out of range, such as any in an empty list, is ignored.
void ListBrowser::ShowEntry(int entry) {
    if (entry < 0 || entry >= entryCount) return;
    int first = firstShown;
    if (entry < first) first = entry;
    else if (entry >= first + filledRows) first = entry - filledRows + 1;
    first = std::clamp(first, 0, std::max(0, Last()));
    if (first != firstShown) {
        ClearHighlight();
        firstShown = first;
        FillRows(first);
    }
    SelectRow(entry - firstShown, false);
}

// Steps past either end stop at the first or last entry, so a page move near the end still lands
// on the last one.
void ListBrowser::MoveHighlightBy(int entries) {
    HighlightEntry(std::clamp(firstShown + highlightedRow + entries, 0, std::max(0, entryCount - 1)));
}

void ListBrowser::HighlightEntry(int entry) { ShowEntry(entry); }

bool ListBrowser::JumpToName(const QString& text) {
    if (text.isEmpty() || entryCount == 0) return false;
    const int from = firstShown + highlightedRow;
    // A single letter typed again moves on to the next match; a longer prefix
    // may match the highlighted entry itself.
    const int start = text.size() == 1 ? 1 : 0;
    // Tries each entry once, wrapping around. With 5 entries and entry 3 highlighted, a single
    // letter tries 4, 0, 1, 2, 3, so a lone match stays where it is; a longer text starts at 3
    // itself.
    for (int i = start; i < entryCount + start; ++i) {
        const int entry = (from + i) % entryCount;
        if (EntryName(entry).startsWith(text, Qt::CaseInsensitive)) {
            ShowEntry(entry);
            return true;
        }
    }
    return false;
}

void ListBrowser::OpenHighlighted() {
    // Without rows the clamp's upper bound would be -1, below its lower one, which std::clamp does
    // not allow.
    if (filledRows == 0) return;
    DoubleClickRow(std::clamp(highlightedRow, 0, filledRows - 1));
}

bool ListBrowser::PlayHighlightedOrFirst() {
    if (model_.currentLevel != ListLevel::Items || filledRows == 0) return false;
    const int row = std::clamp(highlightedRow, 0, filledRows - 1);
    model_.playingItem = row + firstShown;
    SelectRow(row, true);
    return true;
}

// Runs at the end of each FillRows, so the hint comes and goes with the entry count. `rowsBuilt`
// keeps it away before the first showing, when a count of 0 says nothing about the list.
void ListBrowser::ShowEmptyListHint() {
    const bool empty = rowsBuilt && model_.currentLevel == ListLevel::Categories && entryCount == 0;
    if (empty) {
        // In the rows' own type and colour, below the list head.
        emptyHint_->setFont(parts_.catname->font());
        SetTextColor(emptyHint_, SkinColor(skin_.rowTextColor));
        emptyHint_->SetText(QStringLiteral("No videos yet. Use the menu: Add URL Wizzard..., or "),
                            QStringLiteral("open the demo list"), QStringLiteral("."));
        emptyHint_->setGeometry(parts_.Main->geometry().adjusted(6, kLevelOffset + 6, -6, -6));
        emptyHint_->raise();
    }
    emptyHint_->setVisible(empty);
}

void ListBrowser::ShowLevelHead() {
    const bool main = model_.currentLevel == ListLevel::Categories;
    // The back arrow stays in its place; at the top level there is nowhere to
    // go back to, and it says so.
    parts_.dirup->show();
    parts_.dirup->setEnabled(!main);
    // It starts just right of the back arrow, where the level label's blank
    // caption leaves room.
    const QRect label = parts_.catname->geometry();
    levelName_->setGeometry(parts_.dirup->geometry().right() + 3, label.top(),
                            label.right() - parts_.dirup->geometry().right() - 3, label.height());
    levelName_->setFont(parts_.catname->font());
    levelName_->setPalette(parts_.catname->palette());
    const QString separator = QStringLiteral(" \u203a ");
    QString name = model_.openCategoryName, shown = name;
    if (model_.currentLevel == ListLevel::Items) {
        name += separator + model_.openTitleName;
        // Where both do not fit, the category gives way first, so the
        // sub-category the rows belong to stays readable.
        const QFontMetrics metrics(levelName_->font());
        const int room = levelName_->width();
        // The category may keep two fifths of the room, 80 of 200 pixels for example. The tooltip
        // still gets both names in full.
        const QString category = metrics.horizontalAdvance(name) > room
                                     ? metrics.elidedText(model_.openCategoryName, Qt::ElideRight, room * 2 / 5)
                                     : model_.openCategoryName;
        shown = category + separator + model_.openTitleName;
    }
    levelName_->setText(main ? QString() : shown);
    levelName_->setToolTip(main ? QString() : name);
    levelName_->setVisible(!main);
    levelName_->raise();
}

// Only what the current level makes meaningful is filled in. An item is named only when the last
// one played belongs to the sub-category shown; another sub-category's entry number would point at
// the wrong row here.
RecentPlace ListBrowser::Place() const {
    RecentPlace place;
    place.level = model_.currentLevel;
    if (model_.currentLevel == ListLevel::Categories) return place;
    place.category = model_.selectedMain;
    if (model_.currentLevel == ListLevel::Items) {
        place.title = model_.selectedTitle;
        if (Shows(lastPlayed_)) place.item = lastPlayed_.entry;
    }
    return place;
}

void ListBrowser::RememberPlace() {
    // Without the `rowsBuilt` test, a level entered before the first showing would be written over
    // the place kept for the list.
    if (recentPlaces && rowsBuilt) recentPlaces->Write(model_.listPath, Place());
}

// Goes down one level at a time and stops where the place no longer fits: a missing category
// leaves the view unchanged, and a missing sub-category leaves the user in its category.
void ListBrowser::ReturnTo(const RecentPlace& place) {
    if (place.level != ListLevel::SubCategories && place.level != ListLevel::Items) return;
    if (place.category < 0 || place.category >= model_.CategoryCount()) return;
    model_.selectedMain = place.category;
    model_.openCategoryName = model_.categories.value(place.category).name;
    model_.EnterLevel(ListLevel::SubCategories);
    if (place.level != ListLevel::Items) return;
    // The place holds a section number, so it is looked up among the sub-categories shown, which
    // belong to this category only once its level has been entered.
    const int row = int(model_.shownTitleSections.indexOf(place.title));
    if (row < 0) return;
    model_.selectedTitle = place.title;
    model_.openTitleName = model_.ShownTitle(row).name;
    // Set before the level is entered, because LevelEntered writes the place again and would
    // otherwise drop the item from it.
    if (place.item >= 0) lastPlayed_ = {model_.listPath, place.title, place.item};
    model_.EnterLevel(ListLevel::Items);
    if (place.item < 0 || place.item >= entryCount) return;
    // The item in view, a little below the top when the list allows.
    firstShown = std::clamp(place.item - filledRows / 2, 0, Last());
    FillRows(firstShown);
    SelectRow(place.item - firstShown, false);
}

// A `thumbTop` of 0 or more is used as it is, which lets a drag place the thumb between entries;
// -1 works it out from `first`.
void ListBrowser::DrawScrollbar(int first, int thumbTop) {
    const QImage& track = parts_.scrollTrackCopy->Image();
    if (track.isNull()) return;
    const int top = thumbTop >= 0 ? thumbTop : ScrollMath::ThumbTop(track.height(), first, Last());
    // Drawn once as the bitmaps are and, on a finer screen, once more in its
    // device pixels (painted in the same logical units).
    const auto draw = [&](QImage bar, const QImage& thumb) {
        // When all entries fit there is nothing to scroll, and the bare track is shown.
        if (entryCount > filledRows) {
            QPainter p(&bar);
            p.drawImage(QPointF(0, top), thumb);
        }
        return bar;
    };
    const bool fine = parts_.Scrollbar->devicePixelRatioF() > 1;
    parts_.Scrollbar->SetImage(draw(track.copy(), parts_.scrollThumb->Image()),
                               fine ? draw(parts_.scrollTrackCopy->ForScreen().copy(), parts_.scrollThumb->ForScreen())
                                    : QImage());
}

// Changes only the look: `highlightedRow` keeps its value, so callers can still move on from it.
void ListBrowser::ClearHighlight() {
    const QColor text = SkinColor(skin_.rowTextColor);
    for (int r = 0; r < filledRows; ++r) {
        if (!rowImages[r]) continue;
        rowImages[r]->ShowPictureOf(NormalRow());
        SetTextColor(rowLabels[r], text);
    }
}

// A row past the filled ones becomes the last filled one. A negative row, or an empty list, takes
// the highlight off and leaves `highlightedRow` and the model's selection as they were.
void ListBrowser::SelectRow(int row, bool play) {
    if (row > filledRows - 1) row = filledRows - 1;
    ClearHighlight();
    if (row < 0 || !rowImages[row]) return;
    rowImages[row]->ShowPictureOf(HighlightedRow());
    SetTextColor(rowLabels[row], Qt::white);
    highlightedRow = row;
    if (model_.currentLevel == ListLevel::Categories) {
        model_.selectedMain = row + firstShown;
        if (listPage) listPage->RowSelected(model_.categories.value(model_.selectedMain).name);
    } else if (model_.currentLevel == ListLevel::SubCategories) {
        model_.selectedTitle = row + firstShown;
        if (listPage) listPage->RowSelected(model_.ShownTitle(model_.selectedTitle).name);
    } else {
        model_.selectedItem = row + firstShown;
        if (listPage)
            listPage->ItemSelected(model_.ShownItem(model_.selectedItem).name, model_.ShownItem(model_.selectedItem).url);
    }
    // `selectedItem` is set above only at the item level, so `play` is meant for that level.
    if (play) {
        PlayFromHere(model_.selectedItem);
    }
}

QWidget* ListBrowser::FocusWidget() const { return parts_.listimageback; }

bool ListBrowser::HasFocus() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus == FocusWidget();
}

// Climbs through the parents, so a row's label or picture counts through its panel. `w` is not
// null inside the loop, so the empty places of the pool cannot match.
bool ListBrowser::ShowsInList(const QWidget* widget) const {
    if (skin_.listFolded) return false;
    const QWidget* parts[] = {parts_.Main, parts_.listimageback, parts_.scrollPanel, parts_.scrollUpButton,
                              parts_.scrollDownButton, parts_.dirup, parts_.catname, levelName_};
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (std::find(std::begin(parts), std::end(parts), w) != std::end(parts)) return true;
        if (std::find(rowPanels.begin(), rowPanels.end(), w) != rowPanels.end()) return true;
    }
    return false;
}

void ListBrowser::SelectRowOf(QObject* sender) { SelectRow(RowOf(sender), false); }
void ListBrowser::OpenRowOf(QObject* sender) { DoubleClickRow(RowOf(sender)); }

// The selection and the open name are set before EnterLevel, because the level's content and the
// caption above the rows depend on them.
void ListBrowser::DoubleClickRow(int row) {
    const int e = row + firstShown;
    if (model_.currentLevel == ListLevel::Categories) {
        model_.selectedMain = e;
        model_.openCategoryName = model_.categories.value(e).name;
        model_.EnterLevel(ListLevel::SubCategories);
    } else if (model_.currentLevel == ListLevel::SubCategories) {
        // A row number is not a section number: if the rows show sections 2, 5 and 7, row 1 opens
        // section 5. The name on the next line goes by the row.
        model_.selectedTitle = model_.shownTitleSections.value(e);
        model_.openTitleName = model_.ShownTitle(e).name;
        model_.EnterLevel(ListLevel::Items);
    } else {
        model_.selectedItem = e;
        model_.playingItem = e;
        // The items are read again, and the rows stay where the user had them.
        model_.LoadItemLevel();
        // `entryCount` still holds the count from before the reload until FillRows runs, so the
        // model is asked directly.
        firstShown = std::clamp(firstShown, 0, std::max(0, model_.ShownItemCount() - filledRows));
        FillRows(firstShown);
        PlayFromHere(e);
        // Only the highlight is wanted here; passing true would ask for the same play a second
        // time.
        SelectRow(e - firstShown, false);
    }
}

void ListBrowser::GoUpOneLevel() {
    if (model_.currentLevel == ListLevel::Items) model_.EnterLevel(ListLevel::SubCategories);
    else model_.EnterLevel(ListLevel::Categories);
}

void ListBrowser::PlayHighlightedRow() { SelectRow(highlightedRow, true); }

void ListBrowser::ShowLevel() { model_.EnterLevel(model_.currentLevel); }

// The order matters: PlaceRows needs the new level for its offset, and both positions must be 0
// before FillRows, which paints the highlight from `highlightedRow`. The place is written last,
// when the view is settled.
void ListBrowser::LevelEntered() {
    ClearHighlight();
    const bool main = model_.currentLevel == ListLevel::Categories;
    const bool items = model_.currentLevel == ListLevel::Items;
    if (playFileEntry) playFileEntry->setVisible(items);
    parts_.catname->setText(main ? QString() : items ? QString(8, ' ') : QString(7, ' '));
    PlaceRows();
    highlightedRow = 0;
    firstShown = 0;
    FillRows(0);
    ShowLevelHead();
    RememberPlace();
}

void ListBrowser::EntriesChanged(ListLevel level) {
    // Entries of another level (an import into a sub-category not shown, say)
    // change no row; the model has filtered its shown tables again already.
    if (level != model_.currentLevel) return;
    // The rows stay where they were, as far as the level still reaches.
    FillRows(firstShown);
    const int first = std::clamp(firstShown, 0, std::max(0, Last()));
    const int row = std::clamp(highlightedRow, 0, std::max(0, filledRows - 1));
    if (first == firstShown && row == highlightedRow) return;
    firstShown = first;
    highlightedRow = row;
    FillRows(first);
}

// Does not look for the end of the list. HighlightNextRow calls it only when an entry lies below
// the last row; ScrollUpOne likewise needs `firstShown` above 0.
void ListBrowser::ScrollDownOne() {
    ClearHighlight();
    ++firstShown;
    FillRows(firstShown);
}

void ListBrowser::ScrollUpOne() {
    ClearHighlight();
    --firstShown;
    FillRows(firstShown);
}

void ListBrowser::HighlightNextRow() {
    const int s = firstShown + highlightedRow;
    if (s >= entryCount - 1) return;
    if (highlightedRow == filledRows - 1) {
        ScrollDownOne();
        SelectRow(highlightedRow, false);
    } else {
        SelectRow(highlightedRow + 1, false);
    }
}

void ListBrowser::HighlightPreviousRow() {
    const int s = firstShown + highlightedRow;
    if (s <= 0) return;
    if (highlightedRow == 0) {
        ScrollUpOne();
        SelectRow(0, false);
    } else {
        SelectRow(highlightedRow - 1, false);
    }
}

// The highlight moves one row against the scrolling, so it stays on its entry. Once that entry
// leaves at the bottom, the last row is taken instead; when it leaves at the top, SelectRow gets
// -1 and no row is highlighted.
void ListBrowser::WheelStep(int direction) {
    if (direction < 0) {
        if (firstShown >= Last()) return;
        ++firstShown;
        FillRows(firstShown);
        SelectRow(highlightedRow - 1, false);
    } else if (direction > 0) {
        if (firstShown <= 0) return;
        --firstShown;
        FillRows(firstShown);
        SelectRow(highlightedRow + 1, false);
    }
}

void ListBrowser::BeginThumbDrag() { scrollDragging = true; }
void ListBrowser::EndThumbDrag() { scrollDragging = false; }

void ListBrowser::DragThumb(int y) {
    if (!scrollDragging || entryCount <= filledRows) return;
    const int trackHeight = parts_.Scrollbar->Image().height();
    const int thumbHeight = parts_.scrollThumb->Image().height();
    // DragEntry takes `y` by address and may change it; the thumb below is placed from the value
    // it leaves.
    const int e = ScrollMath::DragEntry(&y, trackHeight, thumbHeight, Last());
    if (e != firstShown) {
        const bool down = e > firstShown;
        firstShown = e;
        FillRows(e);
        SelectRow(down ? highlightedRow - 1 : highlightedRow + 1, false);
    }
    // FillRows has drawn the thumb at its entry's position, so it is drawn again centred on the
    // pointer. Without this last step it would jump from entry to entry during the drag.
    DrawScrollbar(firstShown, y - thumbHeight / 2);
}

bool ListBrowser::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The keys go on from the row the user pressed.
            FocusWidget()->setFocus(Qt::MouseFocusReason);
            SelectRowOf(watched);
            // A right press selects the row, then the list's menu opens on it.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && rowMenu)
                rowMenu->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            // The release that ends a double click is no click of its own.
            if (std::exchange(afterDoubleClick_, false)) return true;
            // The row pressed also gets a release made elsewhere, so one that ends outside it
            // selects nothing.
            if (static_cast<QWidget*>(watched)->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                SelectRowOf(watched);
            return true;
        case QEvent::MouseButtonDblClick:
            afterDoubleClick_ = true;
            // Opening a level reads the list file, which may fail.
            RunGuarded([&] { OpenRowOf(watched); });
            return true;
        default:
            return false;
    }
}

// Returns false for keys the list does not use, so the caller can pass them on. Delete counts as
// used even on an empty top level, where nothing is emitted.
bool ListBrowser::HandleKey(QKeyEvent* event) {
    if (!HasFocus()) return false;
    switch (ListKey(event->key(), event->modifiers())) {
        case ListCommand::Up: MoveHighlightBy(-1); return true;
        case ListCommand::Down: MoveHighlightBy(1); return true;
        // A page keeps one row of the last in view.
        case ListCommand::PageUp: MoveHighlightBy(-std::max(1, Rows() - 1)); return true;
        case ListCommand::PageDown: MoveHighlightBy(std::max(1, Rows() - 1)); return true;
        case ListCommand::First: HighlightEntry(0); return true;
        case ListCommand::Last: HighlightEntry(entryCount - 1); return true;
        case ListCommand::Open: RunGuarded([this] { OpenHighlighted(); }); return true;
        case ListCommand::Back: RunGuarded([this] { GoUpOneLevel(); }); return true;
        case ListCommand::Delete:
            if (model_.currentLevel != ListLevel::Categories || entryCount != 0) emit deleteRequested();
            return true;
        case ListCommand::None: break;
    }
    // Letters and digits typed quickly one after another jump to the entry
    // whose name starts with them.
    const QString text = event->text();
    // Shift is let through, as capitals need it, while shortcuts with Ctrl, Alt or Meta are left
    // to others.
    if (text.size() != 1 || !text[0].isLetterOrNumber() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A pause of more than a second starts a new word. `typedAt_` begins at 0, so the first key
    // does too.
    if (now - typedAt_ > 1000) typedName_.clear();
    typedAt_ = now;
    typedName_ += text;
    // Typing "b" twice quickly makes "bb"; if no name starts with that, the search falls back to
    // "b" alone, which as a single letter moves on to the next name with b.
    if (!JumpToName(typedName_)) {
        // A letter that starts no longer name starts a new search.
        typedName_ = text;
        JumpToName(typedName_);
    }
    return true;
}
