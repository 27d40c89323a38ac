#include "desktop/screensaver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

constexpr int kCallTimeoutMs = 2000;

QDBusMessage ScreenSaverCall(const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                                       "org.freedesktop.ScreenSaver", method);
    // No service is started for this: a desktop without one has no screen saver to hold.
    call.setAutoStartService(false);
    return call;
}

}  // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(const QString& connection, QObject* parent)
    : QObject(parent), connection_(connection) {}

ScreenSaverInhibitor::~ScreenSaverInhibitor() {
    wanted_ = false;
    if (pending_) {
        // An inhibition on its way must not outlive the program.
        disconnect(pending_, nullptr, this, nullptr);
        pending_->waitForFinished();
        QDBusPendingReply<uint> reply = *pending_;
        if (reply.isValid()) cookie_ = reply.value();
        delete pending_;
        pending_ = nullptr;
    }
    SendUnInhibit(true);
}

void ScreenSaverInhibitor::SetInhibited(bool inhibited) {
    if (inhibited == wanted_) return;
    wanted_ = inhibited;
    if (!inhibited) unanswered_ = false;
    Sync();
}

void ScreenSaverInhibitor::Sync() {
    QDBusConnection bus(connection_);
    if (pending_ || !bus.isConnected()) return;  // the answer on its way calls again
    if (wanted_ && !cookie_ && !unanswered_) {
        QDBusMessage call = ScreenSaverCall("Inhibit");
        call << QStringLiteral("TVRPlayer") << QStringLiteral("Playing video");
        pending_ = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), this);
        connect(pending_, &QDBusPendingCallWatcher::finished, this, &ScreenSaverInhibitor::Inhibited);
    } else if (!wanted_ && cookie_) {
        SendUnInhibit(false);
    }
}

void ScreenSaverInhibitor::Inhibited(QDBusPendingCallWatcher* call) {
    QDBusPendingReply<uint> reply = *call;
    if (reply.isValid()) cookie_ = reply.value();
    call->deleteLater();
    pending_ = nullptr;
    // No service answered: there is nothing to hold until the next play asks again.
    if (!reply.isValid()) unanswered_ = true;
    Sync();
}

void ScreenSaverInhibitor::SendUnInhibit(bool wait) {
    QDBusConnection bus(connection_);
    if (!cookie_ || !bus.isConnected()) return;
    QDBusMessage call = ScreenSaverCall("UnInhibit");
    call << *cookie_;
    cookie_.reset();
    if (wait) bus.call(call, QDBus::Block, kCallTimeoutMs);
    else bus.asyncCall(call, kCallTimeoutMs);
}
