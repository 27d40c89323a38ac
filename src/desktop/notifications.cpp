/*
 * Sends notifications over the bus without waiting and turns a click on one into activated with
 * the caller's key. Notify stores the key under the id the service replies with, and ActionInvoked
 * looks that id up when a click is reported.
 */
#include "desktop/notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
}  // namespace

DesktopNotifier::DesktopNotifier(const QString& connection, QObject* parent)
    : QObject(parent), connection_(connection) {
    QDBusConnection bus(connection_);
    if (!bus.isConnected()) return;
    // Any sender: the service's unique name is not known before it answers.
    bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(ActionInvoked(uint, QString)));
}

void DesktopNotifier::Notify(const QString& summary, const QString& body, const QString& key) {
    QDBusConnection bus(connection_);
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The 0 asks for a new notification instead of replacing one, and -1 leaves the display time
    // to the desktop. Actions come in pairs of id and label: "default" is the id, "Show" its
    // label.
    call << QStringLiteral("TVRPlayer") << 0u << QStringLiteral("tvrplayer") << summary << body
         << QStringList{QStringLiteral("default"), QStringLiteral("Show")} << QVariantMap() << -1;
    // Never waited for: a desktop without the service answers with an error, which is dropped.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, key] {
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isValid()) keys_.insert(reply.value(), key);
        watcher->deleteLater();
    });
}

void DesktopNotifier::ActionInvoked(uint id, const QString& action) {
    const auto found = keys_.constFind(id);
    // The signal also reports clicks on other programs' notifications; their ids are normally not
    // in keys_ and are dropped here.
    if (found == keys_.cend() || (action != QLatin1String("default") && action != QLatin1String("Show"))) return;
    emit activated(*found);
}
