/*
 * Keeps one running copy per bus name and lets a later start pass its work to it. The running copy
 * registers the name and exports two objects: one takes requests to open and replies at once, the
 * other takes commands and replies when Answer is called with the command's ticket. The two free
 * functions at the caller's side block on the bus call, so they work before an event loop runs.
 * Both sides must be given the same bus name.
 */
#include "desktop/single_window.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QHash>

QString SingleWindowBusName(const QString& programDir) {
    // Sixteen hex digits are the first 8 bytes of the hash. The "f" before them is needed because
    // a part of a bus name may not begin with a digit. The text is hashed as given, so "/a" and
    // "/a/" yield different names.
    const QByteArray hash = QCryptographicHash::hash(programDir.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("org.tvrplayer.TVRPlayer.f") + QString::fromLatin1(hash);
}

namespace {
constexpr const char* kCommandsPath = "/org/tvrplayer/Commands";
constexpr const char* kCommandsInterface = "org.tvrplayer.TVRPlayer.Commands";
}  // namespace

// The commands' side on the bus: the call is answered only once the window has
// carried the command out, so the caller's exit code and lines are the window's.
class SingleWindowService::Commands : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tvrplayer.TVRPlayer.Commands")
public:
    Commands(SingleWindowService& service, QString connection)
        : QObject(&service), service_(service), connection_(std::move(connection)) {}

    void Answer(quint64 ticket, int exitCode, const QString& out, const QString& err) {
        const auto waiting = calls_.constFind(ticket);
        // A ticket is erased once answered, so a second answer, or one for an unknown ticket, does
        // nothing.
        if (waiting == calls_.cend()) return;
        QDBusConnection(connection_).send(waiting->createReply(QVariantList{exitCode, out, err}));
        calls_.erase(waiting);
    }

public slots:
    Q_SCRIPTABLE void Run(const QStringList& command, const QDBusMessage& message) {
        // Without this QtDBus would send an empty reply as soon as the slot returns. The stored
        // message is what Answer later builds the real reply from.
        message.setDelayedReply(true);
        const quint64 ticket = ++lastTicket_;
        calls_.insert(ticket, message);
        // Queued, so the window works from the event loop after this slot has returned, and the
        // call is already in calls_ even if the handler answers immediately.
        QMetaObject::invokeMethod(
            &service_, [this, command, ticket] { emit service_.commandRequested(command, ticket); },
            Qt::QueuedConnection);
    }

private:
    SingleWindowService& service_;
    QString connection_;
    QHash<quint64, QDBusMessage> calls_;
    quint64 lastTicket_ = 0;
};

SingleWindowService::SingleWindowService(QObject* parent) : QObject(parent) {}

SingleWindowService::~SingleWindowService() {
    if (busName_.isEmpty()) return;
    QDBusConnection bus(connection_);
    bus.unregisterObject(kObjectPath);
    bus.unregisterObject(kCommandsPath);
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
        // The name is given back, or later starts would hand their requests to a copy that cannot
        // receive them.
        bus.unregisterService(busName);
        return Registration::NoBus;
    }
    commands_ = new Commands(*this, connection);
    // Without it a second start carries its commands out itself, as without a window.
    bus.registerObject(kCommandsPath, commands_, QDBusConnection::ExportScriptableSlots);
    // Stored last: the destructor reads a non-empty busName_ as the sign that there is something
    // to withdraw.
    connection_ = connection;
    busName_ = busName;
    return Registration::Owned;
}

void SingleWindowService::Open(const QStringList& requests) {
    // The list is copied into the queued call, since the signal is emitted after the bus call has
    // returned.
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

void SingleWindowService::Answer(quint64 ticket, int exitCode, const QString& standardOutput,
                                 const QString& standardError) {
    // There is no commands object until Register has come that far, and then no ticket can be
    // waiting.
    if (commands_) commands_->Answer(ticket, exitCode, standardOutput, standardError);
}

std::optional<CommandAnswer> HandCommandToRunningCopy(const QString& connection, const QString& busName,
                                                      const QStringList& command, int timeoutMs) {
    QDBusConnection bus(connection);
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call =
        QDBusMessage::createMethodCall(busName, kCommandsPath, kCommandsInterface, QStringLiteral("Run"));
    call << command;
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    // The three values are those Commands::Answer sends, in its order: exit code, output, error
    // text.
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 3)
        return CommandAnswer{reply.arguments().at(0).toInt(), reply.arguments().at(1).toString(),
                             reply.arguments().at(2).toString()};
    // A copy that holds the name but did not answer in time still carries it out.
    if (reply.errorName() == QDBusError::errorString(QDBusError::NoReply) ||
        reply.errorName() == QDBusError::errorString(QDBusError::Timeout))
        return CommandAnswer{1, {}, QStringLiteral("The running player did not finish in time; it goes on.\n")};
    return std::nullopt;
}

#include "single_window.moc"
