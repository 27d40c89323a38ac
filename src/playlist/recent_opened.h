#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

// The files and addresses the user opened from outside the list (the command
// line, a drop, "Open File...", "Open URL...", the desktop), the newest first,
// kept in "recent-opened.ini" beside "recent.ini" in the program folder.
class RecentOpened : public QObject {
    Q_OBJECT
public:
    static constexpr int kKept = 10;

    // `programDir` is read at each use: start-up finds it after construction.
    explicit RecentOpened(const QString& programDir, QObject* parent = nullptr);

    // Newest first; a missing or damaged file gives none.
    QStringList Entries() const;
    // What was opened: a local path (relative ones taken from `workingDir`) or
    // an address. Files that are not there and empty requests are not kept;
    // one opened again moves to the front.
    void Add(const QStringList& requests, const QString& workingDir);
    void Clear();

    // A "Recent" submenu at the end of `menu`, filled each time it opens; a
    // choice is handed to `open`.
    void AddMenu(QMenu& menu, std::function<void(const QString&)> open);

private:
    QString File() const;
    void Store(const QStringList& entries);

    const QString& programDir_;
};
