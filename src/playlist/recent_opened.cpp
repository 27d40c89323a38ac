#include "playlist/recent_opened.h"

#include "platform/address_kind.h"
#include "platform/app_error.h"
#include "playlist/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

const QString kSection = QStringLiteral("opened");

// What is kept of a request: a local file's absolute path, an address as given.
QString Kept(const QString& request, const QString& workingDir) {
    const QString text = request.trimmed();
    if (text.isEmpty() || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) return {};
    if (!IsLocalAddress(text)) return text;
    const QString path = QDir::cleanPath(QDir(workingDir).absoluteFilePath(LocalPathOf(text)));
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace

RecentOpened::RecentOpened(const QString& programDir, QObject* parent) : QObject(parent), programDir_(programDir) {
    setObjectName("recentOpened");
}

QString RecentOpened::File() const { return programDir_ + "recent-opened.ini"; }

QStringList RecentOpened::Entries() const {
    QStringList entries;
    if (programDir_.isEmpty()) return entries;
    const IniFile ini(File());
    for (int n = 1; n <= kKept; ++n) {
        const QString entry = ini.ReadString(kSection, QString::number(n), QString());
        if (!entry.isEmpty() && !entries.contains(entry)) entries << entry;
    }
    return entries;
}

void RecentOpened::Add(const QStringList& requests, const QString& workingDir) {
    QStringList entries = Entries();
    for (const QString& request : requests) {
        const QString kept = Kept(request, workingDir);
        if (kept.isEmpty()) continue;
        entries.removeAll(kept);
        entries.prepend(kept);
    }
    Store(entries.mid(0, kKept));
}

void RecentOpened::Clear() { Store({}); }

void RecentOpened::Store(const QStringList& entries) {
    if (programDir_.isEmpty() || entries == Entries()) return;
    IniWriter writer;
    writer.Section("opened");
    for (int n = 0; n < entries.size(); ++n) writer.Value(std::to_string(n + 1), entries[n]);
    // Only a convenience: a folder that cannot take the file costs the list,
    // not what was opened.
    try {
        IniFile(File()).WriteAll(writer.Take());
    } catch (const AppError& e) {
        qWarning("%s", qPrintable(e.Message()));
    }
}

void RecentOpened::AddMenu(QMenu& menu, std::function<void(const QString&)> open) {
    // A menu built again gets a new one in place of the old.
    delete menu.findChild<QMenu*>("recentOpenedMenu", Qt::FindDirectChildrenOnly);
    QMenu* recent = menu.addMenu("Recent");
    recent->setObjectName("recentOpenedMenu");
    const auto fill = [this, recent, open] {
        recent->clear();
        const QStringList entries = Entries();
        for (const QString& entry : entries) {
            // A file by its name (its folder in the tooltip), an address as it is.
            const QString caption = IsLocalAddress(entry) ? QFileInfo(entry).fileName() : entry;
            QAction* action = recent->addAction(QString(caption).replace('&', "&&"), this, [open, entry] { open(entry); });
            action->setToolTip(entry);
        }
        if (entries.isEmpty()) recent->addAction("(nothing opened yet)")->setEnabled(false);
        recent->addSeparator();
        QAction* clear = recent->addAction("Clear", this, &RecentOpened::Clear);
        clear->setObjectName("clearRecentAction");
        clear->setEnabled(!entries.isEmpty());
    };
    // Filled now, so that the submenu opens at all, and afresh each time.
    fill();
    connect(recent, &QMenu::aboutToShow, this, fill);
}
