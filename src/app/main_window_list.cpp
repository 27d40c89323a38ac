#include "app/main_window.h"

#include "options/list_page.h"
#include "playlist/list_files.h"
#include "platform/app_error.h"
#include "desktop/guarded.h"
#include "desktop/message_box.h"

#include <QApplication>
#include <QFileDialog>
#include <QSaveFile>
#include <QWheelEvent>

void MainWindow::CreateListMenus() {
    // The list's popup menu, on the rows and on empty list space.
    listMenu = new QMenu(this);
    listMenu->setObjectName("listMenu");
    playFileAction = listMenu->addAction("Play file", this, [this] { browser.PlayHighlightedRow(); });
    playFileAction->setObjectName("playFileAction");
    playFileAction->setVisible(false);
    deleteAction = listMenu->addAction("&Delete Item", this, [this] { RunGuarded([this] { DeleteSelected(); }); });
    deleteAction->setObjectName("deleteAction");
    listMenu->addSeparator()->setObjectName("listMenuSeparator");
    QMenu* listOptions1 = listMenu->addMenu("List");
    listOptions1->setObjectName("listSubmenu");
    listFilesMenu = listOptions1->addMenu("Load List");
    listFilesMenu->setObjectName("listFilesMenu");
    listOptions1->addAction("Load Online List...", this, &MainWindow::ShowOnlineLists)->setObjectName("loadOnlineListSubAction");
    listOptions1->addAction("New List", this, [this] { RunGuarded([this] { CreateNewList(); }); })
        ->setObjectName("newListSubAction");
    AddPlaylistEntries(listOptions1);
    listMenu->addAction("Edit Item...", this, &MainWindow::ShowListManager)->setObjectName("editItemAction");
    listMenu->addAction("Add Item...", this, &MainWindow::ShowListManager)->setObjectName("addItemAction");

    // The main menu's "List" submenu; the main menu puts its entries around the
    // list files, which start-up fills in.
    mainListMenu = new QMenu("List", mainMenu);
    mainListMenu->setObjectName("mainListMenu");
    mainListFilesMenu = mainListMenu->addMenu("&Load List");
    mainListFilesMenu->setObjectName("mainListFilesMenu");
}

void MainWindow::FollowListPage(ListPageView* page) {
    browser.listPage = page;
    // Made after the list was first shown: the page catches up with its level.
    if (browser.rowsBuilt && browser.listPage) browser.listPage->LevelShown();
}

void MainWindow::WireBrowser() {
    browser.rowMenu = listMenu;
    browser.playFileEntry = playFileAction;
    parts.listimageback->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(parts.listimageback, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { listMenu->popup(parts.listimageback->mapToGlobal(at)); });
    connect(parts.scrollUpButton, &SkinPicture::clicked, this, [this] { browser.HighlightPreviousRow(); });
    connect(parts.scrollDownButton, &SkinPicture::clicked, this, [this] { browser.HighlightNextRow(); });
    connect(parts.dirup, &SkinPicture::clicked, this, [this] { browser.GoUpOneLevel(); });
    parts.catname->installEventFilter(this);
    connect(parts.Scrollbar, &SkinPicture::pressed, this, [this] { browser.BeginThumbDrag(); });
    connect(parts.Scrollbar, &SkinPicture::moved, this,
            [this](QMouseEvent* e) { browser.DragThumb(int(e->position().y())); });
    connect(parts.Scrollbar, &SkinPicture::released, this, [this] { browser.EndThumbDrag(); });
    qApp->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parts.catname && event->type() == QEvent::MouseButtonRelease) {
        browser.GoUpOneLevel();
        return true;
    }
    return HandleApplicationEvent(watched, event);
}

bool MainWindow::HandleApplicationEvent(QObject*, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta == 0) return false;
        browser.WheelStep(delta < 0 ? -1 : 1);
        return true;  // one step per turn, however many widgets would see it
    }
    if (event->type() == QEvent::KeyPress) return PlaybackKeys(static_cast<QKeyEvent*>(event));
    return false;
}

void MainWindow::DeleteSelected() {
    model.DeleteSelected([](const QString& question) { return MessageBox::Confirm("Confirm", question); });
}

void MainWindow::CreateNewList() {
    const QString path = chooseNewListPath
                             ? chooseNewListPath()
                             : QFileDialog::getSaveFileName(nullptr, "Save List file", programDir + "data",
                                                            "Tavrimo Files (*.tvr)", nullptr);
    if (path.isEmpty()) return;
    const QString file = path.endsWith(".tvr", Qt::CaseInsensitive) ? path : path + ".tvr";
    WriteListFile(file, "[main]\nname0=New Folder\n");
    model.ClearListTables();
    model.OpenList(file);
    ShowListManager();
}

void MainWindow::ShowListManager() { emit optionsPageRequested(int(OptionsPage::List)); }

void MainWindow::ShowOnlineLists() { emit optionsPageRequested(int(OptionsPage::OnlinePlaylists)); }

void MainWindow::ShowAddUrlWizard() { emit wizardRequested(); }
