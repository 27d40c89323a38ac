#include "options/page_action.h"

#include "platform/app_error.h"
#include "platform/http_client.h"
#include "platform/message_box.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

void RunPageAction(const std::function<void()>& action) {
    try {
        action();
    } catch (const RequestCanceled&) {
        // A later request took over; it reports for itself.
    } catch (const AppError& e) {
        MessageBox::Error(e.Message());
    }
}

void WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError("Unable to write to " + QDir::toNativeSeparators(path));
}

QString ScratchFilePath(const QString& programDir) { return programDir + "data/bestand.xml"; }
