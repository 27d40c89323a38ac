#include "app/main_window.h"

#include "app/demo.h"
#include "app/settings.h"
#include "app/start_files.h"
#include "app/runtime_pieces.h"
#include "platform/movie/write_player_movie.h"
#include "playback/player_movie.h"
#include "platform/app_error.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/program_dir.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QPainter>

TForm1::TForm1(const QStringList& arguments, const QString& executableDir) {
    // 1. The window and its designed controls.
    CreateControls();
    WirePlayback();
    skins.rebuildRows = [this] {
        if (browser.rowsBuilt) browser.RebuildRows();
    };
    // 2. Shell state.
    buildNumber = 1008;
    // 3-4. The program folder; "data" and "skins" are made when missing.
    programDir = ResolveProgramDir(executableDir);
    QDir().mkpath(programDir + "data");
    QDir().mkpath(programDir + "skins");
    // 5-7. Runtime pieces.
    EnsureFlashControl();
    WriteBuiltInSkins();
    WritePlayerMovie();
    // 8.
    listFolded = 0;
    userStartedPlay = true;
    // 9. The list tables start empty (the model is built empty).
    // 10.
    RegisterFileTypes();
    // 11. Settings.
    settingsIni = std::make_unique<IniFile>(programDir + "settings.ini");
    const Settings settings = Settings::Read(*settingsIni, programDir);
    move(settings.left, settings.top);
    infoDisplay->setChecked(settings.display);
    playNextFile->setChecked(settings.next);
    showLogo->setChecked(settings.logo);
    // 12. Command line.
    const StartFiles files = ApplyCommandLine(arguments, programDir, settings.list, settings.skin);
    // 13-16.
    LoadStartSkin(files.skinPath);
    CheckForUpdate();
    BuildSkinMenu();
    BuildListMenus();
    // 17. The list is opened but not read yet.
    model.SetListPath(files.listPath);
    // 18. The window takes the size of its picture.
    setFixedSize(parts.skin->Image().isNull() ? QSize(615, 431) : parts.skin->Image().size());
    // 19. Nothing remembered yet for leaving full screen.
    savedWindowRect = QRect(-20, y(), width(), height());
    // 20-21.
    if (skins.player) skins.player->hide();
    isFullscreen = false;
    model.currentLevel = ListModel::kMain;
    browser.highlightedRow = 0;
    browser.firstShown = 0;
}

TForm1::~TForm1() {
    try {
        FormDestroy();
    } catch (...) {
        Application::ShowException(std::current_exception());
    }
}

void TForm1::CreateControls() {
    setObjectName("Form1");
    setWindowTitle("TRVPlayer");
    setWindowFlag(Qt::FramelessWindowHint);
    // Keyed pixels are fully transparent, so where the window system cannot cut
    // the shape, the skin still shows its true outline.
    setAttribute(Qt::WA_TranslucentBackground);

    infoDisplay = new QCheckBox(this);
    playNextFile = new QCheckBox(this);
    showLogo = new QCheckBox(this);
    for (auto [box, name] : {std::pair{infoDisplay, "infoDisplay"}, std::pair{playNextFile, "playNextFile"},
                             std::pair{showLogo, "showLogo"}}) {
        box->setObjectName(name);
        box->hide();
    }

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    CreateListMenus();
    Skin1 = PopupMenu2->addMenu("Skin");
    Skin1->setObjectName("Skin1");
    PopupMenu2->addSeparator();
    PopupMenu2->addAction("Exit", this, &TForm1::exitbuttonClick);
    Player = new ::Player(parts.Panel1);
    Player->setObjectName("Player");
    InstallPlayerMovie(*Player);
    skins.player = Player;

    WireBrowser();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(500);
}

// The video engine is linked into the program: there is no player control to
// install before the window can host it.
void TForm1::EnsureFlashControl() {}

void TForm1::WriteBuiltInSkins() {
    ::WriteBuiltInSkins(programDir + "skins/");
    WriteDemo(programDir);
}

void TForm1::WritePlayerMovie() { ::WritePlayerMovie(programDir); }

void TForm1::RegisterFileTypes() {
    // A desktop that cannot take the registration still gets a running player.
    if (!::RegisterFileTypes(QCoreApplication::applicationFilePath(), DataHome()))
        qWarning("could not register the list and skin file types");
}

void TForm1::CheckForUpdate() {}

void TForm1::LoadSkin(const QString& path) { skins.LoadSkin(path, programDir + "skins/~tmp"); }

void TForm1::LoadStartSkin(const QString& path) {
    try {
        LoadSkin(path);
        return;
    } catch (const AppError& e) {
        const QString metal = programDir + "skins/metal.tsz";
        MessageBox::Error(e.Message() + "\n\nThe built-in metal skin is used instead.");
        if (path != metal) {
            try {
                LoadSkin(metal);
                return;
            } catch (const AppError& again) {
                MessageBox::Error(again.Message());
            }
        }
    }
    skins.skinPath = path;
}

void TForm1::InsertFileEntries(QMenu* menu, const QString& folder, const QString& extension,
                               void (TForm1::*command)(QAction*)) {
    const QStringList names = MenuFiles(folder, extension);
    for (int i = 0; i < names.size(); ++i) {
        auto* entry = new QAction(MenuCaption(names[i]), menu);
        // The entry remembers its file, so it reopens exactly that one.
        entry->setData(folder + names[i]);
        connect(entry, &QAction::triggered, this, [this, entry, command] { (this->*command)(entry); });
        const QList<QAction*> present = menu->actions();
        menu->insertAction(i < present.size() ? present[i] : nullptr, entry);
    }
}

void TForm1::BuildSkinMenu() {
    InsertFileEntries(Skin1, programDir + "skins/", ".tsz", &TForm1::loadskinmenuClick);
}

void TForm1::BuildListMenus() {
    InsertFileEntries(LoadList1, programDir + "data/", ".tvr", &TForm1::loadlistmenuClick);
    InsertFileEntries(LoadList2, programDir + "data/", ".tvr", &TForm1::loadlistmenuClick);
}

void TForm1::loadskinmenuClick(QAction* entry) { LoadSkin(entry->data().toString()); }

void TForm1::loadlistmenuClick(QAction* entry) { model.OpenList(entry->data().toString()); }

void TForm1::FormShow() {
    if (browser.rowCount == 0)
        browser.rowCount = ListBrowser::RowCountFor(parts.Main->height(), parts.file->Image().height());
    browser.BuildRows();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) { PopupMenu2->popup(event->globalPos()); }

void TForm1::exitbuttonClick() {
    QFile::remove(programDir + "player.swf");
    QCoreApplication::quit();
}

void TForm1::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    model.ClearListTables();
    Settings settings;
    settings.left = x();
    settings.top = y();
    settings.list = model.listPath;
    settings.display = infoDisplay->isChecked();
    settings.next = playNextFile->isChecked();
    settings.logo = showLogo->isChecked();
    settings.skin = skins.skinPath;
    settings.Write(*settingsIni);
}
