#include "app/main_window.h"

#include "options/list_page.h"
#include "platform/app_error.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QFileDialog>
#include <QSaveFile>
#include <QWheelEvent>

void TForm1::CreateListMenus() {
    // The list's popup menu, on the rows and on empty list space.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Playfile1 = PopupMenu1->addAction("Play file", this, [this] { browser.Playfile1Click(); });
    Playfile1->setObjectName("Playfile1");
    Playfile1->setVisible(false);
    Delete1 = PopupMenu1->addAction("&Delete Item", this, &TForm1::Delete1Click);
    Delete1->setObjectName("Delete1");
    PopupMenu1->addSeparator()->setObjectName("N3");
    QMenu* listOptions1 = PopupMenu1->addMenu("List");
    listOptions1->setObjectName("ListOptions1");
    LoadList2 = listOptions1->addMenu("Load List");
    LoadList2->setObjectName("LoadList2");
    listOptions1->addAction("Load Online List...", this, &TForm1::LoadOnlineList1Click)->setObjectName("LoadOnlineList2");
    listOptions1->addAction("New List", this, &TForm1::SaveListAs1Click)->setObjectName("NewList1");
    PopupMenu1->addAction("Edit Item...", this, &TForm1::Button2Click)->setObjectName("EditItem1");
    PopupMenu1->addAction("Add Item...", this, &TForm1::Button2Click)->setObjectName("ListOptions3");

    // The main menu's "List" submenu; the main menu puts its entries around the
    // list files, which start-up fills in.
    List1 = new QMenu("List", PopupMenu2);
    List1->setObjectName("List1");
    LoadList1 = List1->addMenu("&Load List");
    LoadList1->setObjectName("LoadList1");
    newList = [this] { SaveListAs1Click(); };
}

void TForm1::ConnectWindows(TForm5& options, TForm4& wizard) {
    browser.listPage = options.TabSheet2;
    showOptionsPage = [&options](int page) { options.ShowPage(OptionsPage(page)); };
    showWizard = [&wizard] { wizard.ShowModal(); };
}

void TForm1::WireBrowser() {
    browser.rowMenu = PopupMenu1;
    browser.playFileEntry = Playfile1;
    parts.listimageback->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(parts.listimageback, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { PopupMenu1->popup(parts.listimageback->mapToGlobal(at)); });
    connect(parts.Image2, &SkinPicture::clicked, this, [this] { browser.upBtnClick(); });
    connect(parts.Image3, &SkinPicture::clicked, this, [this] { browser.DownBtnClick(); });
    connect(parts.dirup, &SkinPicture::clicked, this, [this] { browser.backClick(); });
    parts.catname->installEventFilter(this);
    connect(parts.Scrollbar, &SkinPicture::pressed, this, [this] { browser.ScrollbarMouseDown(); });
    connect(parts.Scrollbar, &SkinPicture::moved, this,
            [this](QMouseEvent* e) { browser.ScrollbarMouseMove(int(e->position().y())); });
    connect(parts.Scrollbar, &SkinPicture::released, this, [this] { browser.ScrollbarMouseUp(); });
    qApp->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parts.catname && event->type() == QEvent::MouseButtonRelease) {
        browser.backClick();
        return true;
    }
    return ApplicationEvents1Message(watched, event);
}

bool TForm1::ApplicationEvents1Message(QObject*, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta == 0) return false;
        browser.WheelStep(delta < 0 ? -1 : 1);
        return true;  // one step per turn, however many widgets would see it
    }
    if (event->type() == QEvent::KeyPress) return PlaybackKeys(static_cast<QKeyEvent*>(event));
    return false;
}

void TForm1::Delete1Click() {
    model.Delete1Click([](const QString& question) { return MessageBox::Confirm("Confirm", question); });
}

void TForm1::SaveListAs1Click() {
    const QString path = chooseNewListPath
                             ? chooseNewListPath()
                             : QFileDialog::getSaveFileName(nullptr, "Save List file", programDir + "data",
                                                            "Tavrimo Files (*.tvr)", nullptr);
    if (path.isEmpty()) return;
    const QString file = path.endsWith(".tvr", Qt::CaseInsensitive) ? path : path + ".tvr";
    QSaveFile out(file);
    const QByteArray text = "[main]\nname0=New Folder\n";
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        throw AppError("Cannot create file " + file);
    model.ClearListTables();
    model.OpenList(file);
    Button2Click();
}

void TForm1::Button2Click() {
    if (showOptionsPage) showOptionsPage(int(OptionsPage::List));
}

void TForm1::LoadOnlineList1Click() {
    if (showOptionsPage) showOptionsPage(int(OptionsPage::OnlinePlaylists));
}

void TForm1::AddWizzard1Click() {
    if (showWizard) showWizard();
}
