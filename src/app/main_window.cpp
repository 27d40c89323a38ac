#include "app/main_window.h"

#include "app/demo.h"
#include "browser/following_controls.h"
#include "playback/player_panel.h"
#include "app/settings.h"
#include "app/skin_preload.h"
#include "sources/update_check.h"
#include "app/start_files.h"
#include "app/runtime_pieces.h"
#include "player/movie/write_player_movie.h"
#include "playback/player_movie.h"
#include "platform/app_error.h"
#include "desktop/first_paint.h"
#include "desktop/guarded.h"
#include "platform/application.h"
#include "desktop/message_box.h"
#include "platform/program_dir.h"
#include "browser/window_menus.h"
#include "skin/skinned_menus.h"
#include "skin/accessible_parts.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <utility>

MainWindow::MainWindow(const QStringList& arguments, const QString& executableDir, SkinPreload* preload) {
    // 1. The window and its designed controls.
    CreateControls();
    WirePlayback();
    MarkKeyboardFocus();
    menus->BuildMainMenu(*playerPanel);
    StyleMenusWhenShown();
    connect(&skins, &SkinLoader::applied, this, [this] {
        if (browser.rowsBuilt) browser.RebuildRows();
    });
    // 2. Shell state.
    buildNumber = 1008;
    // 3-4. The program folder; "data" and "skins" are made when missing.
    programDir = ResolveProgramDir(executableDir);
    QDir().mkpath(programDir + "data");
    QDir().mkpath(programDir + "skins");
    recentPlaces = std::make_unique<RecentPlaces>(programDir + "recent.ini");
    browser.recentPlaces = recentPlaces.get();
    following = new FollowingControls(model, browser, *playSession, Http(), programDir, this);
    following->AddMenuEntries(menus->listMenu);
    connect(following, &FollowingControls::playRequested, playerPanel, &PlayerPanel::PlayList);
    connect(&browser, &ListBrowser::demoListRequested, this,
            [this] { RunGuarded([this] { OpenListAtRecentPlace(programDir + "data/demo.tvr"); }); });
    // 5-7. Runtime pieces.
    WriteBuiltInSkins();
    WritePlayerMovie();
    // 8.
    listFolded = 0;
    // 9. The list tables start empty (the model is built empty).
    // 10. The desktop learns the file types once the window is up: it is not
    // needed for the first picture.
    AfterFirstPaint(*this, [this] { RegisterFileTypes(); });
    // 11. Settings.
    settingsIni = std::make_unique<IniFile>(programDir + "settings.ini");
    const Settings settings = Settings::Read(*settingsIni, programDir);
    move(settings.left, settings.top);
    playbackState.SetInfoDisplay(settings.display);
    playbackState.SetPlayNextFile(settings.next);
    playbackState.SetShowLogo(settings.logo);
    playbackState.SetRepeat(settings.repeat);
    playbackState.SetShuffle(settings.shuffle);
    playerPanel->volume.SetLevel(settings.volume);
    playerPanel->volume.SetMuted(settings.mute);
    playerPanel->SetKeepAspect(settings.keepAspect);
    playerPanel->watching->Apply(settings.watching);
    playerPanel->resolver.cacheSeconds = settings.addressCacheSeconds;
    // 12. Command line.
    const StartFiles files = ApplyCommandLine(arguments, programDir, settings.list, settings.skin);
    startRequests_ = files.later;
    // 13-16. The update check waits until the window is up (CheckForUpdate).
    LoadStartSkin(files.skinPath, preload);
    menus->FillFileEntries();
    // The skin was applied before its menu had entries: only the mark was missing.
    menus->MarkSkin(skins.skinPath);
    // 17. The list is opened but not read yet.
    model.SetListPath(files.listPath);
    // 18. The window takes the size of its picture.
    setFixedSize(parts.skin->Image().isNull() ? QSize(615, 431) : parts.skin->Image().size());
    // 19. Nothing remembered yet for leaving full screen.
    playerPanel->fullscreen->SetSavedWindowRect(QRect(FullscreenControl::kNothingSaved, y(), width(), height()));
    // 20-21.
    if (skins.player) skins.player->hide();
    model.currentLevel = ListLevel::Categories;
    browser.highlightedRow = 0;
    browser.firstShown = 0;
    // 22. The desktop's media controls and screen saver.
    WireDesktop();
}

MainWindow::~MainWindow() {
    try {
        SaveSettings();
    } catch (...) {
        ShowError(std::current_exception());
    }
}

void MainWindow::CreateControls() {
    setObjectName("mainWindow");
    setWindowTitle("TRVPlayer");
    setWindowFlag(Qt::FramelessWindowHint);
    // Keyed pixels are fully transparent, so where the window system cannot cut
    // the shape, the skin still shows its true outline.
    setAttribute(Qt::WA_TranslucentBackground);

    WireOpening();
    WireMenus();
    player = new ::Player(parts.playerPanel);
    player->setObjectName("Player");
    InstallPlayerMovie(*player);
    skins.player = player;
    // The skin loader and the list browser are members, yet children of the
    // window like its widgets, so they are found by name too. Each leaves the
    // children when it is destroyed, before the window deletes the rest.
    skins.setObjectName("skinLoader");
    skins.setParent(this);
    browser.setObjectName("listBrowser");
    browser.setParent(this);

    WireBrowser();
}

void MainWindow::WriteBuiltInSkins() {
    ::WriteBuiltInSkins(programDir + "skins/");
    WriteDemo(programDir);
}

void MainWindow::WritePlayerMovie() { ::WritePlayerMovie(programDir); }

void MainWindow::RegisterFileTypes() {
    // An installed copy's package registers the types; a desktop that cannot
    // take the registration still gets a running player.
    if (IsInstalledCopy(QCoreApplication::applicationDirPath())) return;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!::RegisterFileTypes(QCoreApplication::applicationFilePath(), dataHome))
        qWarning("could not register the list and skin file types");
}

void MainWindow::CheckForUpdate() {
    if (updateCheck) return;
    const ServiceSettings& services = playerPanel->Services();
    if (!services.updateCheck) return;
    updateCheck = new UpdateCheck(buildNumber, QUrl(services.versionFileUrl), QUrl(services.productPageUrl), this);
    updateCheck->setObjectName("updateCheck");
    updateCheck->Start();
}

void MainWindow::LoadSkin(const QString& path) {
    skins.LoadSkin(path, programDir + "skins/~tmp");
    SkinApplied();
}

void MainWindow::MarkKeyboardFocus() {
    focusMark = new FocusMark(this);
    // Tab goes through the parts as they stand: the buttons, the seek bar, the
    // list, the video, the menu and close buttons.
    QWidget* order[] = {parts.playPanel,     parts.stopPanel, parts.progressPanel, parts.listimageback,
                        player,              parts.menu,      parts.exitPanel};
    for (QWidget* part : order) focusMark->Watch(part);
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void MainWindow::SkinApplied() {
    const MenuColours colours = MenuColours::FromSkin(parts.item2->Image(), parts.item->Image(),
                                                      SkinColor(skins.rowTextColor), SkinColor(skins.rowHighlightColor));
    skinnedMenus->Apply(colours);
    menus->MarkSkin(skins.skinPath);
    // The mark on the part the keyboard reached is the skin's highlight, as a
    // highlighted row and a menu entry are.
    if (focusMark) focusMark->SetColor(colours.highlight);
    if (playerPanel) playerPanel->PanelResized();
}

void MainWindow::StyleMenusWhenShown() {
    skinnedMenus = new SkinnedMenus(this);
    QList<QMenu*> all = menus->Menus();
    for (QMenu* menu : all << playerPanel->PlayerMenu()) skinnedMenus->Add(menu);
}

void MainWindow::LoadStartSkin(const QString& path, SkinPreload* preload) {
    try {
        if (std::optional<SkinPackage> read = preload ? preload->Take(path) : std::nullopt) {
            skins.Apply(*read);
            SkinApplied();
        } else {
            LoadSkin(path);
        }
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

void MainWindow::OpenListAtRecentPlace(const QString& path) {
    // Read before opening: opening shows the top level, which is a place too.
    const RecentPlace place = recentPlaces->Read(path);
    model.OpenList(path);
    browser.ReturnTo(place);
}

void MainWindow::BuildRows() {
    if (browser.rowCount == 0)
        browser.rowCount = ListBrowser::RowCountFor(parts.Main->height(), parts.file->Image().height());
    const bool first = !browser.rowsBuilt;
    browser.BuildRows();
    if (first) browser.ReturnTo(recentPlaces->Read(model.listPath));
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    BuildRows();
    // The rest of the command line opens once the window is there to show it.
    if (!startRequests_.isEmpty())
        QTimer::singleShot(0, this, [this] {
            const QStringList requests = std::exchange(startRequests_, {});
            RunGuarded([&] { OpenRequests(requests); });
        });
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) { menus->mainMenu->popup(event->globalPos()); }

void MainWindow::ExitProgram() {
    playerPanel->RememberPosition();
    QFile::remove(programDir + "player.swf");
    QCoreApplication::quit();
}

void MainWindow::SaveSettings() {
    if (destroyed_) return;
    destroyed_ = true;
    // However the program ends, the video playing keeps its place.
    playerPanel->RememberPosition();
    model.ClearListTables();
    if (settingsReadOnly_) return;
    Settings settings;
    settings.left = x();
    settings.top = y();
    settings.list = model.listPath;
    settings.display = playbackState.InfoDisplay();
    settings.next = playbackState.PlayNextFile();
    settings.logo = playbackState.ShowLogo();
    settings.repeat = playbackState.Repeat();
    settings.shuffle = playbackState.Shuffle();
    settings.skin = skins.skinPath;
    settings.volume = playerPanel->volume.Level();
    settings.mute = playerPanel->volume.Muted();
    settings.keepAspect = playerPanel->KeepAspect();
    settings.watching = playerPanel->watching->Choices();
    settings.Write(*settingsIni);
}
