// Opening from outside the list: what the Opening sorts and keeps, the window
// carries out (lists open, skins apply, videos play).
#include "app/main_window.h"
#include "app/start_files.h"
#include "browser/open_dialogs.h"
#include "browser/window_menus.h"
#include "desktop/guarded.h"
#include "desktop/message_box.h"
#include "platform/app_error.h"
#include "playback/player_panel.h"
#include "playlist/recent_opened.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

void MainWindow::WireOpening() {
    setAcceptDrops(true);
    recentOpened = new RecentOpened(programDir, this);
    openDialogs = new OpenDialogs(*this, opening);
    connect(openDialogs, &OpenDialogs::openRequested, this,
            [this](const QStringList& requests) { RunGuarded([&] { OpenRequests(requests); }); });
    connect(openDialogs, &OpenDialogs::listImported, this,
            [this](const QString& list) { RunGuarded([&] { OpenListAtRecentPlace(list); }); });
    // `menus` is still null while this is connected. The lambda reads it through the window when a
    // list is created, by which time WireMenus must have run.
    connect(openDialogs, &OpenDialogs::listCreated, this, [this](const QString& list) {
        RunGuarded([&] {
            model.ClearListTables();
            model.OpenList(list);
            emit menus->optionsPageRequested(OptionsPage::List);
        });
    });
}

void MainWindow::OpenListsAndSkins(OpenPlan& plan) {
    for (const QString& list : plan.lists) OpenListAtRecentPlace(list);
    for (const QString& skin : plan.skins) {
        // Caught per skin, so one bad package becomes a line in the plan's problems and the next
        // is still tried.
        try {
            OpenSkin(skin);
        } catch (const AppError& e) {
            plan.problems << e.Message();
        }
    }
}

void MainWindow::OpenRequests(const QStringList& requests) {
    recentOpened->Add(requests, QDir::currentPath());
    OpenPlan plan = opening.Sort(requests, false);
    OpenListsAndSkins(plan);
    // Without items to play, the current play and the list's mark stay as they are.
    if (!plan.items.isEmpty()) {
        // Failing to keep the items under "Opened" does not stop them from playing; the message
        // waits for the box at the end.
        try {
            opening.AddToOpened(plan.items);
        } catch (const AppError& e) {
            plan.problems << e.Message();
        }
        // Their order is their own: the list's mark leaves its rows.
        browser.LeavePlaying();
        playerPanel->PlayOpened(plan.items, plan.firstAddress);
    }
    if (!plan.problems.isEmpty()) MessageBox::Error(plan.problems.join(QStringLiteral("\n\n")));
}

void MainWindow::OpenFromOutside(const QStringList& requests) {
    BringToFront();
    OpenRequests(requests);
}

void MainWindow::OpenSkin(const QString& path) {
    const QString target = programDir + "skins/" + QFileInfo(path).fileName();
    // Must be asked before the copy, after which the file exists either way. A failed skin is
    // removed only if its name was new to the folder; a file that was there before stays.
    const bool fresh = !QFileInfo::exists(target);
    try {
        LoadSkin(CopyInto(path, programDir + "skins/"));
    } catch (...) {
        // A package that cannot be applied is not kept.
        if (fresh) QFile::remove(target);
        // Passed on so that OpenListsAndSkins can add an AppError to the plan's problems.
        throw;
    }
}

void MainWindow::AddDroppedToList(const QStringList& requests) {
    OpenPlan plan = opening.Sort(requests, true);
    OpenListsAndSkins(plan);
    if (!plan.problems.isEmpty()) MessageBox::Error(plan.problems.join(QStringLiteral("\n\n")));
    if (!plan.items.isEmpty()) openDialogs->AddToChosenTitle("Add the dropped items to:", plan.items);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Without this acceptance Qt delivers no drop to the window.
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList requests = OpenDialogs::DroppedRequests(*event->mimeData());
    if (requests.isEmpty()) return;
    event->acceptProposedAction();
    // Subtitles get the first say: once the panel takes the drop, nothing in it is opened or
    // added.
    if (playerPanel->watching->AddDroppedSubtitles(requests)) return;
    const QPoint at = event->position().toPoint();
    const QWidget* list = parts.Main;
    // The drop point is in window coordinates, so the list's corner is mapped to them too. A list
    // at (10, 50) sized 200 by 300 takes x 10 to 209 and y 50 to 349. A hidden list keeps its
    // geometry, hence the visibility test.
    const bool onList = list->isVisible() && QRect(list->mapTo(this, QPoint(0, 0)), list->size()).contains(at);
    // The drop ends before anything asks or tells the user about it.
    QTimer::singleShot(0, this, [this, requests, onList] {
        // Runs after the event is gone, so it works on copies of the requests and of where they
        // fell.
        RunGuarded([&] { onList ? AddDroppedToList(requests) : OpenRequests(requests); });
    });
}
