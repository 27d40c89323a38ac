#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// Desktop notifications (org.freedesktop.Notifications): a short note the
// desktop shows, which the user may click. Without a bus, or without a
// notification service on it, nothing is shown and nothing fails.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    // `connection` names a QDBusConnection, such as DesktopBusConnection().
    explicit DesktopNotifier(const QString& connection, QObject* parent = nullptr);

    // Shows `summary` and `body`; a click on it comes back as activated(key).
    void Notify(const QString& summary, const QString& body, const QString& key);

signals:
    void activated(const QString& key);

private slots:
    void ActionInvoked(uint id, const QString& action);

private:
    QString connection_;
    QHash<uint, QString> keys_;  // by the desktop's id of the notification
};
