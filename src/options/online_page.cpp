/*
 * Shows the lists offered by a web service and downloads the one double-clicked into the program's
 * data folder. Each time the page is shown, showEvent queues LoadIndex, which fills the rows and
 * two lists that run beside them, ids and descriptions, all matched by row number. ShowDescription
 * and DownloadList look up the current row in those lists. Both fetches are coroutines with a
 * request holder of their own: Renew gives the new run a token and calls off the one before, and a
 * run whose token is canceled must not touch the page.
 */
#include "options/online_page.h"

#include "options/options_host.h"
#include "options/page_action.h"
#include "wizard/page_heading.h"
#include "desktop/guarded.h"
#include "platform/app_error.h"
#include "net/http_client.h"
#include "desktop/message_box.h"
#include "playlist/list_model.h"
#include "sources/video_search.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char* kDarkGrey = "#404040";

// A GET of the list service, with its own body cap.
QCoro::Task<QByteArray> GetCapped(HttpClient& http, QString address, CancelToken token, qint64 cap) {
    // Only the cap is set, so the other request settings keep their defaults and the busy cursor
    // shows. A body over the cap raises HttpFailed instead of coming back shortened.
    QCoro::Task<HttpAnswer> get = http.Get(address, std::move(token), {.maxBodyBytes = cap});
    HttpAnswer answer = co_await get;
    // A skipped answer was not read, so without this check its empty body would pass for a real
    // one and could be saved as a list.
    if (answer.skipped) throw AppError("The list service sent something that is not text for " + address + ".");
    co_return std::move(answer.body);
}

}  // namespace

OnlinePage::OnlinePage(OptionsHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName("onlinePage");
    QVBoxLayout* layout = NewPageColumn(this, "Online Playlists");

    hintLabel = new QLabel("Double Click a file to download it. It will be automaticly opened in the list viewer.", this);
    hintLabel->setObjectName("hintLabel");
    hintLabel->setWordWrap(true);
    hintLabel->setStyleSheet(QStringLiteral("color: %1;").arg(kDarkGrey));
    layout->addWidget(hintLabel);

    onlineLists = new QListWidget(this);
    onlineLists->setObjectName("onlineLists");
    onlineLists->setFrameShape(QFrame::Box);
    onlineLists->setStyleSheet(QStringLiteral("QListWidget#onlineLists { border: 1px solid #a0a4aa; color: %1; }").arg(kDarkGrey));
    layout->addWidget(onlineLists, 1);

    descriptionFrame = new QFrame(this);
    descriptionFrame->setObjectName("descriptionFrame");
    descriptionFrame->setStyleSheet(QStringLiteral("QFrame#descriptionFrame { border: 1px solid %1; }").arg(kDarkGrey));
    descriptionFrame->setMinimumHeight(54);
    auto* frameLayout = new QVBoxLayout(descriptionFrame);
    frameLayout->setContentsMargins(6, 4, 6, 4);
    descriptionLabel = new QLabel(descriptionFrame);
    descriptionLabel->setObjectName("descriptionLabel");
    descriptionLabel->setWordWrap(true);
    descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    frameLayout->addWidget(descriptionLabel);
    layout->addWidget(descriptionFrame);

    auto* uploadRow = new QHBoxLayout;
    uploadLabel = new QLabel("Upload your list:", this);
    uploadLabel->setObjectName("uploadLabel");
    uploadLabel->setAlignment(Qt::AlignCenter);
    loginButton = new QPushButton("Login", this);
    loginButton->setObjectName("loginButton");
    loginButton->setFlat(true);
    createAccountButton = new QPushButton("Create account", this);
    createAccountButton->setObjectName("createAccountButton");
    createAccountButton->setFlat(true);
    uploadRow->addStretch(1);
    uploadRow->addWidget(uploadLabel);
    uploadRow->addWidget(loginButton);
    uploadRow->addWidget(createAccountButton);
    uploadRow->addStretch(1);
    layout->addLayout(uploadRow);

    // The address opener is a replaceable function. The login and account slots call it at the
    // click, so one set after construction is used.
    openWebPage = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };

    // The click has already made the item current when this signal comes, so the slot can go by
    // the current row.
    connect(onlineLists, &QListWidget::itemClicked, this, &OnlinePage::ShowDescription);
    connect(onlineLists, &QListWidget::itemDoubleClicked, this, [this] { RunGuarded(DownloadList()); });
    connect(loginButton, &QPushButton::clicked, this, &OnlinePage::OpenLoginPage);
    connect(createAccountButton, &QPushButton::clicked, this, &OnlinePage::OpenAccountPage);
}

void OnlinePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored; they
    // do not load the index again.
    if (event->spontaneous()) return;
    // The rows go at once; the index is fetched once the page is on screen.
    ClearRows();
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The call is queued, so the page may be hidden again by now. Then nothing is fetched,
            // but the signal still goes out for whoever waits for the loading to end. If the page
            // is destroyed first, Qt drops the call.
            if (isVisible()) RunGuarded(LoadIndex());
            else emit IndexLoaded();
        },
        Qt::QueuedConnection);
}

void OnlinePage::ClearRows() {
    onlineLists->clear();
    onlineListIds.clear();
    onlineListDescriptions.clear();
}

QCoro::Task<> OnlinePage::LoadIndex() {
    // Showing the page again while the index loads starts over: the older
    // answer never adds its rows.
    const CancelToken token = indexRequest_.Renew();
    // Runs however the coroutine ends, by return or by exception, so IndexLoaded also follows a
    // failed load. A canceled run leaves before it uses `this` and stays silent; when a newer load
    // replaced it, that one reports.
    const auto told = qScopeGuard([this, token] {
        if (token->Canceled()) return;
        indexRequest_.Done(token);
        emit IndexLoaded();
    });
    ClearRows();
    const QString address = host_.Services().listServiceBase + ListService::kIndexPath;
    QCoro::Task<QByteArray> get = GetCapped(host_.Http(), address, token, kMaxIndexBytes);
    const QByteArray body = co_await get;
    const QString scratch = ScratchFilePath(host_.ProgramDir());
    // The raw answer is written before it is read as an index, so it is on disk even if the
    // reading raises.
    WriteWholeFile(scratch, body);
    const OnlineListIndex index = ReadOnlineListIndex(body);
    // These three steps have no wait between them, so no click can find a row whose id or
    // description is not yet in place.
    onlineLists->addItems(index.names);
    onlineListIds = index.ids;
    onlineListDescriptions = index.descriptions;
}

void OnlinePage::ShowDescription() {
    const int row = onlineLists->currentRow();
    if (row < 0 || row >= onlineListDescriptions.size()) return;
    descriptionLabel->setText(onlineListDescriptions[row]);
}

// Takes what it needs from the row before it waits: a new index load may clear the rows during the
// download.
QCoro::Task<> OnlinePage::DownloadList() {
    // A second double click while a list downloads takes over from the first.
    const CancelToken token = downloadRequest_.Renew();
    // Called off: the page may be gone, nothing of it is touched.
    const auto done = qScopeGuard([this, token] {
        if (!token->Canceled()) downloadRequest_.Done(token);
    });
    const int row = onlineLists->currentRow();
    if (row < 0 || row >= onlineListIds.size()) co_return;
    const QString shownName = onlineLists->item(row)->text();
    const QString name = ListFileName(shownName);
    // Checked before any request is made, so a list that could not be saved is not fetched.
    if (name.isEmpty())
        throw AppError(QStringLiteral("The list \"%1\" has no name a file can have; it was not downloaded.").arg(shownName));
    HttpClient& http = host_.Http();
    if (http.Connected()) http.Disconnect();
    // Encoding keeps the id one piece of the address: "a b&c" becomes "a%20b%26c". The result is
    // plain ASCII, so the Latin-1 conversion loses nothing.
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(onlineListIds[row]));
    QCoro::Task<QByteArray> get =
        GetCapped(http, host_.Services().listServiceBase + ListService::kDownloadPath + id, token, kMaxListBytes);
    const QByteArray body = co_await get;

    const QString path = host_.ProgramDir() + "data/" + name;
    if (QFileInfo::exists(path)) {
        QFile existing(path);
        // The sizes are compared first, so a file of another length is not read. A file that
        // cannot be opened counts as different, and the user is asked. An identical file raises no
        // question.
        const bool same = existing.open(QIODevice::ReadOnly) && existing.size() == body.size() && existing.readAll() == body;
        // A list of the user's never goes without asking.
        if (!same && !MessageBox::Question(QStringLiteral("Replace the list %1?").arg(name))) co_return;
        // The page may have gone while the question was open.
        token->ThrowIfCanceled();
    }
    // The file must be complete before the model opens it by its path. The message comes last, so
    // it is not shown when either step raises.
    WriteWholeFile(path, body);
    host_.Model().OpenList(path);
    MessageBox::Show("The list was succesfully downloaded and opened in the player.");
}

void OnlinePage::OpenLoginPage() { openWebPage(host_.Services().listServiceBase + ListService::kLoginPath); }

void OnlinePage::OpenAccountPage() { openWebPage(host_.Services().listServiceBase + ListService::kAccountPath); }
