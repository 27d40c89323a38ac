#pragma once

#include "platform/request_slot.h"
#include "sources/service_settings.h"

#include <QProgressDialog>

class QMenu;

// "Update yt-dlp" in a window: the update's steps and bytes in a small
// progress dialog the user can cancel; its outcome in one sentence.
class YtDlpUpdateDialog : public QProgressDialog {
    Q_OBJECT
public:
    YtDlpUpdateDialog(const ServiceSettings& settings, QWidget* parent);
    // Opens the dialog (not modal for the program) and starts the update.
    void Start();

signals:
    // The update ended: installed (the version) or not (empty).
    void finishedWith(const QString& version);

private:
    ServiceSettings settings_;
    RequestSlot update_;
};

// Adds "Update yt-dlp" to `menu`, unless [services] ytdlpUpdate=0 hides it;
// each use opens a YtDlpUpdateDialog over `window`.
void AddYtDlpUpdateEntry(QMenu* menu, QWidget* window, const QString& programDir);
