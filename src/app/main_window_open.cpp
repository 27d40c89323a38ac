// Opening from outside the list: the command line, a second start, the desktop's
// media controls, drops, "Open File...", "Open URL..." and the playlists of
// other players.
#include "app/main_window.h"
#include "playback/player_panel.h"
#include "app/open_targets.h"
#include "app/start_files.h"
#include "desktop/guarded.h"
#include "desktop/message_box.h"
#include "platform/app_error.h"
#include "playlist/list_files.h"
#include "playlist/playlist_formats.h"

#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMimeData>
#include <QUrl>

namespace {

const QString kOpened = QStringLiteral("Opened");
// The answer of AskForTitle for a list that has no sub-category to offer.
constexpr int kOpenedSection = -2;

QList<NewItem> ItemsOf(const Playlist& playlist) {
    QList<NewItem> items;
    items.reserve(playlist.entries.size());
    for (const PlaylistEntry& entry : playlist.entries) items.append({entry.title, entry.address});
    return items;
}

QString PlaylistFilter() { return QStringLiteral("Playlists (*.m3u *.m3u8 *.pls *.xspf)"); }

// What a drop carries: files and addresses, or lines of text.
QStringList DroppedRequests(const QMimeData& data) {
    QStringList requests;
    if (data.hasUrls()) {
        for (const QUrl& url : data.urls()) requests << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        return requests;
    }
    for (const QString& line : data.text().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) requests << line.trimmed();
    return requests;
}

}  // namespace

struct MainWindow::SortedRequests {
    QList<NewItem> items;
    QString firstAddress;  // the first video as it was asked for, to play
    QStringList problems;
};

void MainWindow::AddOpenEntries(QMenu* menu) {
    menu->addAction("Open File...", this, &MainWindow::ShowOpenFileDialog)->setObjectName("openFileAction");
    menu->addAction("Open URL...", this, &MainWindow::ShowOpenUrlDialog)->setObjectName("openUrlAction");
    setAcceptDrops(true);
}

void MainWindow::AddPlaylistEntries(QMenu* list) {
    list->addAction("Import Playlist...", this, &MainWindow::ShowImportPlaylistDialog)
        ->setObjectName(list == mainListMenu ? "importPlaylistAction" : "importPlaylistSubAction");
    list->addAction("Export as...", this, &MainWindow::ShowExportDialog)
        ->setObjectName(list == mainListMenu ? "exportAction" : "exportSubAction");
}

MainWindow::SortedRequests MainWindow::Sort(const QStringList& requests, bool playlistEntries) {
    SortedRequests sorted;
    for (const QString& request : requests) {
        try {
            const OpenTarget target = ClassifyOpen(request, QDir::currentPath());
            switch (target.kind) {
                case OpenKind::Video:
                    if (sorted.items.isEmpty())
                        sorted.firstAddress = AddressScheme(request.trimmed()) == QLatin1String("file")
                                                  ? request.trimmed()
                                                  : target.location;
                    sorted.items.append({TitleForAddress(target.location), target.location});
                    break;
                case OpenKind::List:
                    OpenListAtRecentPlace(TakeListInto(target.location, programDir + "data/"));
                    break;
                case OpenKind::Skin: OpenSkin(target.location); break;
                case OpenKind::Playlist:
                    if (playlistEntries) sorted.items += ItemsOf(ReadPlaylistFile(target.location));
                    else ImportPlaylistAsList(target.location);
                    break;
            }
        } catch (const AppError& e) {
            sorted.problems << e.Message();
        }
    }
    return sorted;
}

void MainWindow::OpenRequests(const QStringList& requests) {
    SortedRequests sorted = Sort(requests, false);
    if (!sorted.items.isEmpty()) {
        try {
            AddToOpened(sorted.items);
        } catch (const AppError& e) {
            sorted.problems << e.Message();
        }
        // Their order is their own: the list's mark leaves its rows.
        browser.LeavePlaying();
        playerPanel->PlayOpened(sorted.items, sorted.firstAddress);
    }
    if (!sorted.problems.isEmpty()) MessageBox::Error(sorted.problems.join(QStringLiteral("\n\n")));
}

void MainWindow::OpenFromOutside(const QStringList& requests) {
    BringToFront();
    OpenRequests(requests);
}

void MainWindow::OpenSkin(const QString& path) {
    const QString target = programDir + "skins/" + QFileInfo(path).fileName();
    const bool fresh = !QFileInfo::exists(target);
    try {
        LoadSkin(CopyInto(path, programDir + "skins/"));
    } catch (...) {
        // A package that cannot be applied is not kept.
        if (fresh) QFile::remove(target);
        throw;
    }
}

void MainWindow::ImportPlaylistAsList(const QString& path) {
    const Playlist playlist = ReadPlaylistFile(path);
    if (playlist.entries.isEmpty()) throw AppError(QStringLiteral("The playlist \"%1\" holds no entries.").arg(path));
    const QString list = FreeListPath(programDir + "data/", playlist.name);
    WriteListFile(list, ListFromPlaylist(playlist, playlist.name));
    OpenListAtRecentPlace(list);
}

void MainWindow::AddToOpened(const QList<NewItem>& items) {
    model.AddToTitle(kOpened, kOpened, items);
}

void MainWindow::AddToTitle(const QList<NewItem>& items, int titleSection) {
    if (titleSection == kOpenedSection) {
        AddToOpened(items);
        return;
    }
    const int added = model.AddItems(items, titleSection);
    if (added < items.size())
        MessageBox::Error(QStringLiteral("The list is full: %1 of the %2 items could not be added.")
                              .arg(items.size() - added)
                              .arg(items.size()));
}

void MainWindow::AskForTitle(const QString& question, const QString& newListChoice,
                             const std::function<void(int)>& chosen) {
    model.LoadMainLevel();
    model.LoadTitleLevel(model.selectedMain);
    QStringList choices;
    QList<int> sections;
    if (!newListChoice.isEmpty()) {
        choices << newListChoice;
        sections << -1;
    }
    QString current;
    for (int n = 0; n < model.titleCount; ++n) {
        bool known = false;
        const int main = model.titleMainIds.value(n).toInt(&known);
        const QString category = known ? model.mainNames.value(main, QStringLiteral("?")) : QStringLiteral("?");
        choices << QStringLiteral("%1 / %2").arg(category, model.titleNames[n]);
        sections << n;
        if (model.currentLevel == ListLevel::Items && n == model.selectedTitle) current = choices.last();
    }
    if (sections.isEmpty()) {
        // A list without sub-categories: the items go where opened ones go.
        chosen(kOpenedSection);
        return;
    }
    auto* dialog = new QInputDialog(this);
    dialog->setObjectName("titleChooser");
    dialog->setWindowTitle("TVRPlayer");
    dialog->setLabelText(question);
    dialog->setComboBoxItems(choices);
    dialog->setComboBoxEditable(false);
    if (!current.isEmpty()) dialog->setTextValue(current);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QInputDialog::textValueSelected, this, [chosen, choices, sections](const QString& text) {
        const qsizetype at = choices.indexOf(text);
        if (at >= 0) RunGuarded([&] { chosen(sections[at]); });
    });
    dialog->open();
}

void MainWindow::AddDroppedToList(const QStringList& requests) {
    SortedRequests sorted = Sort(requests, true);
    if (!sorted.problems.isEmpty()) MessageBox::Error(sorted.problems.join(QStringLiteral("\n\n")));
    if (sorted.items.isEmpty()) return;
    const QList<NewItem> items = sorted.items;
    if (model.currentLevel == ListLevel::Items) {
        AddToTitle(items, model.selectedTitle);
        return;
    }
    AskForTitle("Add the dropped items to:", QString(), [this, items](int section) { AddToTitle(items, section); });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList requests = DroppedRequests(*event->mimeData());
    if (requests.isEmpty()) return;
    event->acceptProposedAction();
    if (playerPanel->watching->AddDroppedSubtitles(requests)) return;
    const QPoint at = event->position().toPoint();
    const QWidget* list = parts.Main;
    const bool onList = list->isVisible() && QRect(list->mapTo(this, QPoint(0, 0)), list->size()).contains(at);
    // The drop ends before anything asks or tells the user about it.
    QTimer::singleShot(0, this, [this, requests, onList] {
        RunGuarded([&] { onList ? AddDroppedToList(requests) : OpenRequests(requests); });
    });
}

void MainWindow::ShowOpenFileDialog() {
    QStringList patterns;
    for (const QString& ending : MediaFileEndings()) patterns << "*." + ending;
    patterns << "*.tvr" << "*.tsz" << "*.m3u" << "*.m3u8" << "*.pls" << "*.xspf";
    const QString filters = QStringLiteral("Everything the player opens (%1);;%2;;%3;;All files (*)")
                                .arg(patterns.join(' '), MediaFileFilter(), PlaylistFilter());
    auto* dialog = new QFileDialog(this, "Open File", QString(), filters);
    dialog->setObjectName("openFileDialog");
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::filesSelected, this,
            [this](const QStringList& files) { RunGuarded([&] { OpenRequests(files); }); });
    dialog->open();
}

void MainWindow::ShowOpenUrlDialog() {
    auto* dialog = new QInputDialog(this);
    dialog->setObjectName("openUrlDialog");
    dialog->setWindowTitle("Open URL");
    dialog->setLabelText("Address of a video or a video page:");
    // An address the user copied is most likely the one to open.
    const QString copied = QGuiApplication::clipboard()->text().trimmed();
    if (!copied.contains('\n') && PlayableSchemes().contains(AddressScheme(copied))) dialog->setTextValue(copied);
    dialog->resize(480, dialog->sizeHint().height());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QInputDialog::textValueSelected, this,
            [this](const QString& address) { RunGuarded([&] { OpenRequests({address}); }); });
    dialog->open();
}

void MainWindow::ShowImportPlaylistDialog() {
    auto* dialog = new QFileDialog(this, "Import Playlist", QString(), PlaylistFilter() + ";;All files (*)");
    dialog->setObjectName("importPlaylistDialog");
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        RunGuarded([&] {
            // Read first: a damaged playlist is told before anything is asked.
            const Playlist playlist = ReadPlaylistFile(path);
            if (playlist.entries.isEmpty())
                throw AppError(QStringLiteral("The playlist \"%1\" holds no entries.").arg(path));
            const QList<NewItem> items = ItemsOf(playlist);
            AskForTitle("Import the playlist into:", "A new list", [this, path, items](int section) {
                if (section < 0) ImportPlaylistAsList(path);
                else AddToTitle(items, section);
            });
        });
    });
    dialog->open();
}

void MainWindow::ShowExportDialog() {
    int section = -1;
    if (model.currentLevel == ListLevel::Items) section = model.selectedTitle;
    else if (model.currentLevel == ListLevel::SubCategories && model.selectedTitle >= 0 &&
             model.selectedTitle < model.shownTitleSections.size())
        section = model.shownTitleSections[model.selectedTitle].toInt();
    if (section < 0 || section >= model.titleCount) {
        MessageBox::Error("Choose a sub-category first: its items are what is exported.");
        return;
    }
    const Playlist playlist = TitleAsPlaylist(model, section);
    auto* dialog = new QFileDialog(this, "Export as", QString(), QString());
    dialog->setObjectName("exportDialog");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters({"M3U8 playlist (*.m3u8)", "XSPF playlist (*.xspf)"});
    dialog->selectFile(playlist.name + ".m3u8");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [dialog, playlist](const QString& chosen) {
        RunGuarded([&] {
            QString path = chosen;
            if (!PlaylistFormatOf(path))
                path += dialog->selectedNameFilter().contains("xspf") ? ".xspf" : ".m3u8";
            WritePlaylistFile(path, playlist);
        });
    });
    dialog->open();
}
