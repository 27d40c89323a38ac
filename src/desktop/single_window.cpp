#include "desktop/single_window.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

QString SingleWindowBusName(const QString& programDir) {
    const QByteArray hash = QCryptographicHash::hash(programDir.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("org.tvrplayer.TVRPlayer.f") + QString::fromLatin1(hash);
}

SingleWindowService::SingleWindowService(QObject* parent) : QObject(parent) {}

SingleWindowService::~SingleWindowService() {
    if (busName_.isEmpty()) return;
    QDBusConnection bus(connection_);
    bus.unregisterObject(kObjectPath);
    bus.unregisterService(busName_);
}

SingleWindowService::Registration SingleWindowService::Register(const QString& connection, const QString& busName) {
    QDBusConnection bus(connection);
    if (!bus.isConnected() || !bus.interface()) return Registration::NoBus;
    // The name first: when another copy holds it, this one exports nothing.
    const auto reply = bus.interface()->registerService(busName, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) return Registration::NoBus;
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) return Registration::HeldElsewhere;
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots)) {
        bus.unregisterService(busName);
        return Registration::NoBus;
    }
    connection_ = connection;
    busName_ = busName;
    return Registration::Owned;
}

void SingleWindowService::Open(const QStringList& requests) {
    QMetaObject::invokeMethod(
        this, [this, requests] { emit openRequested(requests); }, Qt::QueuedConnection);
}

bool HandOverToRunningCopy(const QString& connection, const QString& busName, const QStringList& requests,
                           int timeoutMs) {
    QDBusConnection bus(connection);
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(busName, SingleWindowService::kObjectPath,
                                                       SingleWindowService::kInterface, QStringLiteral("Open"));
    call << requests;
    // Nobody holding the name answers with an error at once.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}
