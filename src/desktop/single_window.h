#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// One window per program folder. The copy that runs holds a name on the desktop
// bus; a second start hands what it was asked to open to that copy and ends.

// The bus name of the copy that runs in `programDir`: copies with their own
// program folders (portable copies, tests) do not meet.
QString SingleWindowBusName(const QString& programDir);

// The running copy's side.
class SingleWindowService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tvrplayer.TVRPlayer.Window")
public:
    static constexpr const char* kObjectPath = "/org/tvrplayer/Window";
    static constexpr const char* kInterface = "org.tvrplayer.TVRPlayer.Window";

    explicit SingleWindowService(QObject* parent = nullptr);
    ~SingleWindowService() override;

    enum class Registration {
        Owned,  // this copy holds the name and answers on it
        HeldElsewhere,  // another copy holds it
        NoBus,
    };
    // Takes `busName` on the named connection.
    Registration Register(const QString& connection, const QString& busName);

public slots:
    // Called over the bus. The caller is answered at once; the window hears of
    // the requests from the event loop.
    Q_SCRIPTABLE void Open(const QStringList& requests);

    // The answer to a command handed over (see HandCommandToRunningCopy),
    // once the window has carried it out.
    void Answer(quint64 ticket, int exitCode, const QString& standardOutput, const QString& standardError);

signals:
    void openRequested(const QStringList& requests);
    // A command a start without a window was given ("--refresh-followed"):
    // whoever carries it out answers with Answer(ticket, ...).
    void commandRequested(const QStringList& command, quint64 ticket);

private:
    class Commands;
    QString connection_;
    QString busName_;
    Commands* commands_ = nullptr;
};

// What a command carried out by the running copy came to.
struct CommandAnswer {
    int exitCode = 0;
    QString standardOutput;
    QString standardError;
};

// Hands a command to the copy holding `busName` and waits for its answer at
// most `timeoutMs`, without an event loop. Empty when no copy runs (or one that
// takes no commands): then the caller carries it out itself.
std::optional<CommandAnswer> HandCommandToRunningCopy(const QString& connection, const QString& busName,
                                                      const QStringList& command, int timeoutMs);

// The second start's side: hands `requests` to the copy holding `busName` and
// waits for its answer at most `timeoutMs`, without an event loop (no window
// exists yet). True when the running copy took them.
bool HandOverToRunningCopy(const QString& connection, const QString& busName, const QStringList& requests,
                           int timeoutMs = 2000);
