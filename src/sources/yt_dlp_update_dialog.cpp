#include "sources/yt_dlp_update_dialog.h"

#include "platform/app_error.h"
#include "sources/yt_dlp_update.h"

#include <QMenu>
#include <QPointer>
#include <cstdio>

namespace {

// Runs one update for `dialog`; touches it only while the token stands (the
// dialog may be gone when the update unwinds).
QCoro::Task<> RunUpdate(QPointer<YtDlpUpdateDialog> dialog, ServiceSettings settings, CancelToken token) {
    const auto progress = [dialog, token](const QString& step, qint64 done, qint64 total) {
        if (token->Canceled() || !dialog) return;
        dialog->setLabelText(step + QStringLiteral("..."));
        // Bytes in KiB: the bar counts in int.
        dialog->setMaximum(total > 0 ? int(total / 1024) : 0);
        dialog->setValue(total > 0 ? int(done / 1024) : 0);
    };
    QString sentence, version;
    try {
        QCoro::Task<QString> update = UpdateYtDlp(std::move(settings), token, progress);
        version = co_await update;
        sentence = QStringLiteral("yt-dlp %1 is installed; pages are read with it from now on.").arg(version);
    } catch (const RequestCanceled&) {
        co_return;
    } catch (const AppError& e) {
        if (!e.Detail().isEmpty()) std::fprintf(stderr, "%s\n", qUtf8Printable(e.Detail()));
        sentence = e.Message();
    }
    if (token->Canceled() || !dialog) co_return;
    dialog->setMaximum(1);
    dialog->setValue(1);
    dialog->setLabelText(sentence);
    dialog->setCancelButtonText(QStringLiteral("Close"));
    emit dialog->finishedWith(version);
}

}  // namespace

YtDlpUpdateDialog::YtDlpUpdateDialog(const ServiceSettings& settings, QWidget* parent)
    : QProgressDialog(parent), settings_(settings) {
    setObjectName("ytDlpUpdateDialog");
    setWindowTitle(QStringLiteral("Update yt-dlp"));
    setMinimumWidth(420);
    // The outcome stays until the user closes it.
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    // Cancel calls the update off (nothing changes) and closes the dialog.
    connect(this, &QProgressDialog::canceled, this, [this] {
        update_.Cancel();
        deleteLater();
    });
}

void YtDlpUpdateDialog::Start() {
    setLabelText(QStringLiteral("Fetching yt-dlp's release..."));
    setRange(0, 0);
    setCancelButtonText(QStringLiteral("Cancel"));
    open();
    RunUpdate(this, settings_, update_.Renew());
}

void AddYtDlpUpdateEntry(QMenu* menu, QWidget* window, const QString& programDir) {
    // The menu is built before start-up has found the program folder: its
    // services are read when the menu opens and when the entry is chosen.
    const QString* folder = &programDir;
    QAction* entry = menu->addAction(QStringLiteral("Update yt-dlp"), window, [window, folder] {
        auto* dialog = new YtDlpUpdateDialog(ServiceSettings::Load(*folder), window);
        dialog->Start();
    });
    entry->setObjectName("updateYtDlpAction");
    QObject::connect(menu, &QMenu::aboutToShow, entry,
                     [entry, folder] { entry->setVisible(ServiceSettings::Load(*folder).ytdlpUpdate); });
}
