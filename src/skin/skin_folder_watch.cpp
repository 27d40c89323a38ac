/*
 * Turns raw file system notices into one delayed signal. Each notice rebuilds the watch list
 * through Rewatch and restarts a single-shot timer; the signal goes out when that timer runs out.
 * The folder dialog at the end works independently of the watcher.
 */
#include "skin/skin_folder_watch.h"

#include <QDir>
#include <QFileDialog>

SkinFolderWatch::SkinFolderWatch(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    const auto touched = [this] {
        // A file saved by renaming a new one over it leaves the watch: take
        // the folder's files afresh each time.
        Rewatch();
        // Starting a running timer restarts it: notices at 0, 100 and 200 ms give one report at
        // about 450 ms.
        settle_.start();
    };
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, touched);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, touched);
    connect(&settle_, &QTimer::timeout, this, &SkinFolderWatch::changed);
}

void SkinFolderWatch::Watch(const QString& folder) {
    if (folder == folder_) return;
    folder_ = folder;
    // A report still pending for the previous folder is dropped.
    settle_.stop();
    Rewatch();
}

void SkinFolderWatch::Rewatch() {
    const QStringList watched = watcher_.files() + watcher_.directories();
    if (!watched.isEmpty()) watcher_.removePaths(watched);
    if (folder_.isEmpty()) return;
    QStringList paths{folder_};
    for (const QFileInfo& file : QDir(folder_).entryInfoList(QDir::Files)) paths << file.filePath();
    watcher_.addPaths(paths);
}

void ChooseSkinFolder(QWidget* parent, std::function<void(const QString& folder)> chosen) {
    auto* dialog = new QFileDialog(parent, QStringLiteral("Skin folder"));
    dialog->setObjectName("skinFolderDialog");
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // The dialog frees itself on closing, since open returns at once and no pointer to it is kept
    // here.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [chosen = std::move(chosen)](const QString& folder) { chosen(folder); });
    dialog->open();
}
