#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

// Keeps an applied, unpacked skin folder in view for whoever is making the
// skin: a change to the folder or any file in it is reported once things have
// settled (an editor's save is several changes in a row).
class SkinFolderWatch : public QObject {
    Q_OBJECT
public:
    explicit SkinFolderWatch(QObject* parent = nullptr);

    // Watches `folder` and its files; an empty one stops watching.
    void Watch(const QString& folder);
    const QString& Folder() const { return folder_; }

    // How long the folder must be quiet before a change is reported.
    static constexpr int kSettleMs = 250;

signals:
    void changed();

private:
    void Rewatch();

    QFileSystemWatcher watcher_;
    QTimer settle_;
    QString folder_;
};

// Asks for a skin folder without blocking the window (the dialog shows and
// the program goes on); `chosen` gets the folder once one is picked.
void ChooseSkinFolder(QWidget* parent, std::function<void(const QString& folder)> chosen);
