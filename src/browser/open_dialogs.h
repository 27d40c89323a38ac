#pragma once

#include "playlist/opening.h"

#include <QObject>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

// The dialogs of opening: "Open File...", "Open URL...", "Import Playlist...",
// "Export as..." and the question which sub-category takes added items. None
// of them waits: each opens and goes on when the user has answered.
class OpenDialogs : public QObject {
    Q_OBJECT
public:
    OpenDialogs(QWidget& window, Opening& opening);

    void ShowOpenFile();
    void ShowOpenUrl();
    // A playlist into a new list or into a chosen sub-category.
    void ShowImportPlaylist();
    // "New List": where the new list goes, starting in `folder`.
    void ShowNewList(const QString& folder);
    // The sub-category shown out as M3U8 or XSPF.
    void ShowExport();
    // Items go to the sub-category shown, or to one the user chooses.
    void AddToChosenTitle(const QString& question, const QList<NewItem>& items);

    // What a drop carries: files and addresses, or lines of text.
    static QStringList DroppedRequests(const QMimeData& data);

signals:
    // Files or an address chosen to open.
    void openRequested(const QStringList& requests);
    // A playlist became a new list in the data folder.
    void listImported(const QString& path);
    // "New List" wrote a new list.
    void listCreated(const QString& path);

private:
    // Asks which sub-category; `chosen` gets its section, or -1 for
    // `newListChoice` when that is given (it comes first).
    void AskForTitle(const QString& question, const QString& newListChoice, const std::function<void(int)>& chosen);

    QWidget& window_;
    Opening& opening_;
};
