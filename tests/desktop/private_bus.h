#pragma once

// A private desktop bus for the tests of the desktop side, started once per
// test program before anything asks Qt for the desktop bus, and a few things
// that talk on it: a client that waits for its answers while the window keeps
// running, a watcher of property changes, and a stand-in screen saver service.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

// The address of the private bus, or empty (with the reason in BusProblem())
// when dbus-daemon could not start.
QString PrivateBusAddress();
QString BusProblem();

// Skips the test when there is no private bus.
#define REQUIRE_PRIVATE_BUS()                                                          \
    if (PrivateBusAddress().isEmpty()) GTEST_SKIP() << BusProblem().toStdString()

// A connection of its own to the private bus; its calls never block the window,
// which answers on the same thread.
class BusClient {
public:
    BusClient();
    ~BusClient();
    QDBusConnection& Bus() { return bus_; }

    QDBusMessage Call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& args = {});
    // One property, unwrapped (a{sv} comes back as a QVariantMap).
    QVariant Property(const QString& service, const QString& interface, const QString& name);

private:
    QString name_;
    QDBusConnection bus_{QString()};
};

// Every PropertiesChanged a service sends on one object path, and the MPRIS
// player's Seeked.
class PropertyWatcher : public QObject {
    Q_OBJECT
public:
    PropertyWatcher(QDBusConnection& bus, const QString& path);
    // The values `name` took, in the order they were announced.
    QVariantList Seen(const QString& name) const;
    // The positions the player's Seeked signal reported.
    QList<qlonglong> Seeks() const { return seeks_; }

public slots:
    void Changed(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void Seeked(qlonglong positionUs) { seeks_ << positionUs; }

private:
    QList<QVariantMap> changes_;
    QList<qlonglong> seeks_;
};

// org.freedesktop.ScreenSaver on its own connection and thread (so a caller
// that waits for it at exit is answered). Calls() lists "Inhibit <app>|<reason>
// -> <cookie>" and "UnInhibit <cookie>".
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    FakeScreenSaver();
    ~FakeScreenSaver() override;
    bool Registered() const { return registered_; }
    QStringList Calls() const;

public slots:
    uint Inhibit(const QString& application, const QString& reason);
    void UnInhibit(uint cookie);

private:
    QThread thread_;
    QString name_;
    bool registered_ = false;
    mutable QMutex mutex_;
    QStringList calls_;
    uint lastCookie_ = 40;
};
