/*
 * Runs a private dbus-daemon for the whole test program and supplies the helpers that talk on it.
 * A global googletest environment starts the daemon, reads its address and exports it, or records
 * why that failed. BusClient calls services while events keep running, so a service on the same
 * thread can answer. PropertyWatcher gathers property changes and seeks, and FakeScreenSaver
 * answers from a thread of its own and logs its calls under a mutex. Values arriving from the bus
 * are unwrapped to plain variants first, so tests can compare them directly.
 */
#include "desktop/private_bus.h"

#include "player/test_clips.h"

#include <QDBusArgument>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMutexLocker>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Numbers the connection names. Qt returns the existing connection when a name is used again, so
// two helpers with the same name would share one.
int connections = 0;

// Starts dbus-daemon with its per-user configuration and points
// DBUS_SESSION_BUS_ADDRESS at it for the whole test program.
class PrivateBus : public ::testing::Environment {
public:
    void SetUp() override {
        daemon_.setProgram("dbus-daemon");
        // With --nofork the daemon stays the child process that TearDown() ends, and
        // --print-address=1 writes its address to standard output, where it is read below.
        daemon_.setArguments({"--session", "--nofork", "--nopidfile", "--print-address=1"});
        daemon_.start();
        if (!daemon_.waitForStarted(10000)) {
            problem = "dbus-daemon could not start (package dbus-daemon): no private desktop bus";
            return;
        }
        // Ends with a complete line, or when the daemon exits or stays silent for 10 seconds. In
        // the latter cases the address may be empty, which is handled next.
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {}
        address = QString::fromUtf8(daemon_.readLine()).trimmed();
        if (address.isEmpty()) {
            problem = "dbus-daemon gave no address: no private desktop bus";
            return;
        }
        // Programs started by the tests inherit this too and so use the same bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    void TearDown() override {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }

    QString address;
    QString problem;

private:
    QProcess daemon_;
};

// Registered during static initialization, before the tests run. Googletest owns the object and
// deletes it, so this pointer must not be deleted here.
PrivateBus* const privateBus = static_cast<PrivateBus*>(::testing::AddGlobalTestEnvironment(new PrivateBus));

// a{sv} and other containers arrive as QDBusArgument inside the variant.
QVariant Unwrap(const QVariant& value) {
    // Only maps are unpacked, and their values recursively. Other containers are returned as they
    // came.
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = value.value<QDBusArgument>();
        if (arg.currentType() == QDBusArgument::MapType) {
            QVariantMap map = qdbus_cast<QVariantMap>(arg);
            for (auto it = map.begin(); it != map.end(); ++it) *it = Unwrap(*it);
            return map;
        }
    }
    if (value.canConvert<QDBusVariant>()) return Unwrap(value.value<QDBusVariant>().variant());
    return value;
}

}  // namespace

QString PrivateBusAddress() { return privateBus->address; }
QString BusProblem() { return privateBus->problem; }

BusClient::BusClient() : name_(QStringLiteral("testClient%1").arg(++connections)) {
    bus_ = QDBusConnection::connectToBus(PrivateBusAddress(), name_);
}

BusClient::~BusClient() { QDBusConnection::disconnectFromBus(name_); }

QDBusMessage BusClient::Call(const QString& service, const QString& path, const QString& interface,
                             const QString& method, const QVariantList& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    QDBusPendingCall call = bus_.asyncCall(message, 5000);
    // Waits longer than the call's own limit of 5000 ms, so a silent service ends in a timeout
    // error reply and not in an unfinished call.
    WaitFor([&] { return call.isFinished(); }, 6000);
    return call.reply();
}

QVariant BusClient::Property(const QString& service, const QString& interface, const QString& name) {
    const QDBusMessage reply = Call(service, "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties", "Get",
                                    {interface, name});
    // An error yields an invalid variant, which converts to false, 0 or an empty string. A test
    // expecting such a value would also pass on a failed read.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return Unwrap(reply.arguments().first());
}

PropertyWatcher::PropertyWatcher(QDBusConnection& bus, const QString& path) {
    // The empty service name accepts signals from any sender on this path.
    bus.connect(QString(), path, "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                SLOT(Changed(QString, QVariantMap, QStringList)));
    bus.connect(QString(), path, "org.mpris.MediaPlayer2.Player", "Seeked", this, SLOT(Seeked(qlonglong)));
    // The match rules go out without waiting for the bus; a call answered after
    // them means the bus has them, so no signal sent from now on is missed.
    bus.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                            "GetId"));
}

void PropertyWatcher::Changed(const QString&, const QVariantMap& changed, const QStringList&) {
    QVariantMap plain;
    for (auto it = changed.begin(); it != changed.end(); ++it) plain.insert(it.key(), Unwrap(it.value()));
    changes_ << plain;
}

// One value for each signal that carried `name`, repeats included, so the size of the list is the
// number of announcements.
QVariantList PropertyWatcher::Seen(const QString& name) const {
    QVariantList values;
    for (const QVariantMap& change : changes_)
        if (change.contains(name)) values << change.value(name);
    return values;
}

FakeScreenSaver::FakeScreenSaver() : name_(QStringLiteral("fakeScreenSaver%1").arg(++connections)) {
    // The object changes thread before it is registered, so its slots run there and a caller
    // blocking the test's thread still gets its reply.
    thread_.start();
    moveToThread(&thread_);
    QDBusConnection bus = QDBusConnection::connectToBus(PrivateBusAddress(), name_);
    registered_ = bus.registerObject("/org/freedesktop/ScreenSaver", this, QDBusConnection::ExportAllSlots) &&
                  bus.registerService("org.freedesktop.ScreenSaver");
}

FakeScreenSaver::~FakeScreenSaver() {
    QDBusConnection bus(name_);
    bus.unregisterService("org.freedesktop.ScreenSaver");
    bus.unregisterObject("/org/freedesktop/ScreenSaver");
    QDBusConnection::disconnectFromBus(name_);
    // The thread has to be finished before the QThread member is destroyed, and by now the
    // connection is closed and brings no more calls.
    thread_.quit();
    thread_.wait();
}

QStringList FakeScreenSaver::Calls() const {
    QMutexLocker lock(&mutex_);
    return calls_;
}

uint FakeScreenSaver::Inhibit(const QString& application, const QString& reason) {
    QMutexLocker lock(&mutex_);
    // Counting starts from 40, so the first cookie is 41 and is logged as "Inhibit app|reason ->
    // 41".
    ++lastCookie_;
    calls_ << QStringLiteral("Inhibit %1|%2 -> %3").arg(application, reason).arg(lastCookie_);
    return lastCookie_;
}

void FakeScreenSaver::UnInhibit(uint cookie) {
    QMutexLocker lock(&mutex_);
    // The cookie is logged as received, without checking that it was handed out, so a test can
    // compare it with the one from Inhibit.
    calls_ << QStringLiteral("UnInhibit %1").arg(cookie);
}
