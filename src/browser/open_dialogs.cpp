/*
 * Asks the user what to open, import, add to, create or export, and passes the answer to opening_
 * or out through a signal. Each dialog is a heap object under the window that deletes itself when
 * closed, and its Show method returns before there is an answer. What happens next therefore sits
 * in a lambda or a connected signal, which captures by value whatever it needs later. Importing
 * and adding share AskForTitle, which turns the user's choice into a section number for its
 * callback.
 */
#include "browser/open_dialogs.h"

#include "desktop/guarded.h"
#include "playlist/open_targets.h"
#include "playlist/playlist_formats.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMimeData>
#include <QUrl>

namespace {

QString PlaylistFilter() { return QStringLiteral("Playlists (*.m3u *.m3u8 *.pls *.xspf)"); }

}  // namespace

OpenDialogs::OpenDialogs(QWidget& window, Opening& opening) : QObject(&window), window_(window), opening_(opening) {}

// URLs win over text: when the drop has them, its text is not looked at. Trimming each line also
// takes off the carriage return of a Windows line end, and blank lines give no request, so a drop
// without content returns an empty list.
QStringList OpenDialogs::DroppedRequests(const QMimeData& data) {
    QStringList requests;
    if (data.hasUrls()) {
        for (const QUrl& url : data.urls()) requests << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        return requests;
    }
    for (const QString& line : data.text().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) requests << line.trimmed();
    return requests;
}

void OpenDialogs::AskForTitle(const QString& question, const QString& newListChoice,
                              const std::function<void(int)>& chosen) {
    // With no sections to offer, chosen runs before this method returns and an exception from it
    // reaches the caller. Otherwise it runs from the dialog's signal, long after the caller's
    // guard has ended, and so gets a RunGuarded of its own.
    const TitleChoices choices = opening_.ChoicesForTitle(newListChoice);
    if (choices.sections.isEmpty()) {
        // A list without sub-categories: the items go where opened ones go.
        chosen(Opening::kOpenedSection);
        return;
    }
    auto* dialog = new QInputDialog(&window_);
    dialog->setObjectName("titleChooser");
    dialog->setWindowTitle("TVRPlayer");
    dialog->setLabelText(question);
    dialog->setComboBoxItems(choices.captions);
    dialog->setComboBoxEditable(false);
    if (!choices.current.isEmpty()) dialog->setTextValue(choices.current);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // captions and sections run in parallel: the text at captions[2] stands for sections[2]. Both
    // are copied into the lambda, because the locals and the reference parameters are gone when
    // the user answers.
    connect(dialog, &QInputDialog::textValueSelected, this, [chosen, choices](const QString& text) {
        const qsizetype at = choices.captions.indexOf(text);
        if (at >= 0) RunGuarded([&] { chosen(choices.sections[at]); });
    });
    dialog->open();
}

// A sub-category on show takes the items without a question. Only when ShownTitle() is negative is
// the user asked, and then without a new-list choice.
void OpenDialogs::AddToChosenTitle(const QString& question, const QList<NewItem>& items) {
    const int shown = opening_.ShownTitle();
    if (shown >= 0) {
        opening_.AddToTitle(items, shown);
        return;
    }
    AskForTitle(question, QString(), [this, items](int section) { opening_.AddToTitle(items, section); });
}

void OpenDialogs::ShowOpenFile() {
    QStringList patterns;
    for (const QString& ending : MediaFileEndings()) patterns << "*." + ending;
    patterns << "*.tvr" << "*.tsz" << "*.m3u" << "*.m3u8" << "*.pls" << "*.xspf";
    // The three-argument arg() fills all places in one pass, so a percent sign inside an inserted
    // filter is not taken for another place.
    const QString filters = QStringLiteral("Everything the player opens (%1);;%2;;%3;;All files (*)")
                                .arg(patterns.join(' '), MediaFileFilter(), PlaylistFilter());
    auto* dialog = new QFileDialog(&window_, "Open File", QString(), filters);
    dialog->setObjectName("openFileDialog");
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::filesSelected, this, &OpenDialogs::openRequested);
    dialog->open();
}

void OpenDialogs::ShowOpenUrl() {
    auto* dialog = new QInputDialog(&window_);
    dialog->setObjectName("openUrlDialog");
    dialog->setWindowTitle("Open URL");
    dialog->setLabelText("Address of a video or a video page:");
    // An address the user copied is most likely the one to open.
    const QString copied = QGuiApplication::clipboard()->text().trimmed();
    // The field is filled in only from a single line whose scheme is among PlayableSchemes();
    // otherwise it starts empty.
    if (!copied.contains('\n') && PlayableSchemes().contains(AddressScheme(copied))) dialog->setTextValue(copied);
    dialog->resize(480, dialog->sizeHint().height());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QInputDialog::textValueSelected, this,
            [this](const QString& address) { emit openRequested({address}); });
    dialog->open();
}

void OpenDialogs::ShowImportPlaylist() {
    auto* dialog = new QFileDialog(&window_, "Import Playlist", QString(), PlaylistFilter() + ";;All files (*)");
    dialog->setObjectName("importPlaylistDialog");
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        RunGuarded([&] {
            // Read first: a damaged playlist is told before anything is asked.
            const QList<NewItem> items = Opening::PlaylistItems(path);
            // A negative section is the answer "A new list": the playlist is then handed over by
            // its path, and the items already read serve only the other branch.
            AskForTitle("Import the playlist into:", "A new list", [this, path, items](int section) {
                if (section < 0) emit listImported(opening_.ImportPlaylistAsList(path));
                else opening_.AddToTitle(items, section);
            });
        });
    });
    dialog->open();
}

void OpenDialogs::ShowNewList(const QString& folder) {
    auto* dialog = new QFileDialog(&window_, "Save List file", folder, "Tavrimo Files (*.tvr)");
    dialog->setObjectName("newListDialog");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // listCreated is emitted only after NewList has returned; if it throws, the user gets the
        // error box and no signal goes out.
        if (!path.isEmpty()) RunGuarded([&] { emit listCreated(Opening::NewList(path)); });
    });
    dialog->open();
}

void OpenDialogs::ShowExport() {
    // The playlist is fetched before the dialog opens and copied into the lambda, so selecting
    // another sub-category meanwhile does not change what is written.
    const Playlist playlist = opening_.TitleToExport();
    auto* dialog = new QFileDialog(&window_, "Export as", QString(), QString());
    dialog->setObjectName("exportDialog");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters({"M3U8 playlist (*.m3u8)", "XSPF playlist (*.xspf)"});
    dialog->selectFile(playlist.name + ".m3u8");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [dialog, playlist](const QString& chosen) {
        RunGuarded([&] {
            QString path = chosen;
            // A name without a known playlist ending gets the one of the selected filter: "news"
            // under the XSPF filter becomes "news.xspf".
            if (!PlaylistFormatOf(path))
                path += dialog->selectedNameFilter().contains("xspf") ? ".xspf" : ".m3u8";
            WritePlaylistFile(path, playlist);
        });
    });
    dialog->open();
}
