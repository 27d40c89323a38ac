#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QDBusPendingCallWatcher;

// Keeps the screen awake while asked to, through the desktop's
// org.freedesktop.ScreenSaver service. Without such a service (or without a
// bus) nothing happens. Calls run in the background so a slow service never
// holds up the window; only the last release, at exit, waits for its answer.
class ScreenSaverInhibitor : public QObject {
    Q_OBJECT
public:
    // `connection` names a QDBusConnection, such as DesktopBusConnection().
    explicit ScreenSaverInhibitor(const QString& connection, QObject* parent = nullptr);
    ~ScreenSaverInhibitor() override;

    void SetInhibited(bool inhibited);
    bool Wanted() const { return wanted_; }
    // An inhibition is held (its cookie known).
    bool Holds() const { return cookie_.has_value(); }

private:
    void Sync();
    void Inhibited(QDBusPendingCallWatcher* call);
    void SendUnInhibit(bool wait);

    QString connection_;
    bool wanted_ = false;
    // The service did not answer this play's request; ask again at the next play.
    bool unanswered_ = false;
    std::optional<uint> cookie_;
    QDBusPendingCallWatcher* pending_ = nullptr;
};
