/*
 * Ties the list browser to the rest of the window. Menu requests run window commands or go
 * straight to the browser, while the skinned buttons, the scrollbar and the category name move the
 * browser directly. WireBrowser hands the browser a menu and an action that belong to the menus,
 * so WireMenus has to run before it. Once wired, an application-wide event filter sends the wheel
 * and the keys to the list or to the player, by where they land and by who takes them first.
 */
#include "app/main_window.h"
#include "browser/window_menus.h"
#include "playback/player_panel.h"

#include "options/list_page.h"
#include "desktop/guarded.h"
#include "desktop/message_box.h"
#include "skin/accessible_parts.h"

#include <QApplication>
#include <QWheelEvent>

void MainWindow::WireMenus() {
    // Dereferences the dialogs and the recent list, so WireOpening must have made both by now.
    menus = new WindowMenus(*this, *openDialogs, *recentOpened, programDir);
    connect(menus, &WindowMenus::playFileRequested, &browser, &ListBrowser::PlayHighlightedRow);
    connect(menus, &WindowMenus::deleteRequested, this, [this] { RunGuarded([this] { DeleteSelected(); }); });
    connect(menus, &WindowMenus::exitRequested, this, &MainWindow::ExitProgram);
    connect(menus, &WindowMenus::listChosen, this,
            [this](const QString& list) { RunGuarded([&] { OpenListAtRecentPlace(list); }); });
    connect(menus, &WindowMenus::skinChosen, this, [this](const QString& skin) { RunGuarded([&] { LoadSkin(skin); }); });
    connect(menus, &WindowMenus::openRequested, this,
            [this](const QStringList& requests) { RunGuarded([&] { OpenRequests(requests); }); });
}

void MainWindow::FollowListPage(ListPageView* page) {
    browser.listPage = page;
}

void MainWindow::WireBrowser() {
    browser.rowMenu = menus->listMenu;
    // Signal to signal: a delete asked for in the list is emitted again by the menus and ends in
    // the one guarded DeleteSelected connected in WireMenus.
    connect(&browser, &ListBrowser::deleteRequested, menus, &WindowMenus::deleteRequested);
    // The list takes the keyboard: Tab reaches it, a press on a row gives it the focus.
    parts.listimageback->setFocusPolicy(Qt::StrongFocus);
    // Both callbacks read the browser when they are called, so the answers follow the rows and the
    // highlight of that moment.
    SetAccessibleList(parts.listimageback, "List", [this] {
        QList<QWidget*> rows;
        for (int r = 0; r < browser.filledRows; ++r)
            if (browser.rowPanels[r]) rows << browser.rowPanels[r];
        return rows;
    }, [this] { return browser.highlightedRow; });
    browser.playFileEntry = menus->playFileAction;
    parts.listimageback->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(parts.listimageback, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { menus->listMenu->popup(parts.listimageback->mapToGlobal(at)); });
    connect(parts.scrollUpButton, &SkinPicture::clicked, this, [this] { browser.HighlightPreviousRow(); });
    connect(parts.scrollDownButton, &SkinPicture::clicked, this, [this] { browser.HighlightNextRow(); });
    connect(parts.dirup, &SkinPicture::clicked, this, [this] { browser.GoUpOneLevel(); });
    parts.catname->installEventFilter(this);
    connect(parts.Scrollbar, &SkinPicture::pressed, this, [this] { browser.BeginThumbDrag(); });
    connect(parts.Scrollbar, &SkinPicture::moved, this,
            [this](QMouseEvent* e) { browser.DragThumb(int(e->position().y())); });
    connect(parts.Scrollbar, &SkinPicture::released, this, [this] { browser.EndThumbDrag(); });
    // On the application, the filter sees wheel and keys before the widget they are meant for,
    // whichever child that is.
    qApp->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parts.catname && event->type() == QEvent::MouseButtonRelease) {
        browser.GoUpOneLevel();
        // True ends the delivery, so a release already seen through the application's filter does
        // not reach the label's own filter too and go up a second level.
        return true;
    }
    return HandleApplicationEvent(watched, event);
}

namespace {

// Whether `widget` is `part` or lies inside it.
bool Inside(const QWidget* widget, const QWidget* part) {
    for (; widget; widget = widget->parentWidget())
        if (widget == part) return true;
    return false;
}

}  // namespace

bool MainWindow::HandleApplicationEvent(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel && event->type() != QEvent::KeyPress) return false;
    // Keys and the wheel of other windows (the dialogs, the menus) are theirs.
    auto* target = qobject_cast<QWidget*>(watched);
    // Qt also passes input through its QWindow objects, which are no widgets: the cast gives null
    // there and the event travels on to the widget.
    if (!target || target->window() != this) return false;
    if (event->type() == QEvent::Wheel) {
        // One step per turn, however many widgets would see it: the video's
        // volume changes, the list scrolls under the pointer.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // A purely sideways turn has no vertical part and is left to the widget.
        if (delta == 0) return false;
        // Only the sign counts: a delta of 240 or 120 gives one step of 1, and -120 gives -1.
        if (Inside(target, parts.playerPanel)) playerPanel->StepVolume(delta < 0 ? -1 : 1);
        else if (browser.ShowsInList(target)) browser.WheelStep(delta < 0 ? -1 : 1);
        else return false;
        return true;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // The order decides who wins a key: a focused button, then the list, then the player. The
    // first to return true stops the rest; if none does, the key goes on to its widget.
    return playerPanel->PressFocusedButton(key) || browser.HandleKey(key) || playerPanel->HandleKey(key);
}

void MainWindow::DeleteSelected() {
    // The model words the question; the window only shows it and hands the answer back.
    model.DeleteSelected([](const QString& question) { return MessageBox::Confirm("Confirm", question); });
}
