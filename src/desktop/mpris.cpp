#include "desktop/mpris.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.tvrplayer");

}  // namespace

QString DesktopBusConnection() { return QDBusConnection::sessionBus().name(); }

QString MediaStatusName(MediaStatus status) {
    switch (status) {
        case MediaStatus::Playing: return QStringLiteral("Playing");
        case MediaStatus::Paused: return QStringLiteral("Paused");
        case MediaStatus::Stopped: break;
    }
    return QStringLiteral("Stopped");
}

QString MprisUri(const QString& address) {
    const QUrl url(address);
    // No scheme (or a drive letter): a path on this machine.
    if (url.scheme().size() > 1) return address;
    return QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

QVariantMap MprisMetadata(const MediaTrack& track) {
    QVariantMap map;
    if (track.id.isEmpty()) {
        // The interface's own "no track" path.
        map.insert("mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack")));
        return map;
    }
    map.insert("mpris:trackid", QVariant::fromValue(QDBusObjectPath(track.id)));
    map.insert("xesam:title", track.title);
    map.insert("xesam:url", MprisUri(track.url));
    if (track.lengthUs >= 0) map.insert("mpris:length", qlonglong(track.lengthUs));
    if (!track.artUrl.isEmpty()) map.insert("mpris:artUrl", track.artUrl);
    return map;
}

const QStringList& MprisUriSchemes() {
    static const QStringList schemes{"file", "http", "https"};
    return schemes;
}

// org.mpris.MediaPlayer2: who we are, Raise and Quit.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool Fullscreen READ Fullscreen WRITE SetFullscreen)
    Q_PROPERTY(bool CanSetFullscreen READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
    MprisRootAdaptor(QObject* exported, MprisService& service) : QDBusAbstractAdaptor(exported), service_(service) {}

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    bool Fullscreen() const { return service_.Controls().Fullscreen(); }
    void SetFullscreen(bool on) { service_.Controls().SetFullscreen(on); }
    QString Identity() const { return QStringLiteral("TVRPlayer"); }
    QString DesktopEntry() const { return service_.DesktopEntry(); }
    QStringList SupportedUriSchemes() const { return MprisUriSchemes(); }
    QStringList SupportedMimeTypes() const {
        return {"video/x-flv", "video/mp4", "video/webm", "video/x-matroska", "video/ogg",
                "video/quicktime", "video/x-msvideo", "video/mpeg", "application/x-tavrimo"};
    }

public slots:
    void Raise() { service_.Controls().Raise(); }
    void Quit() { service_.Controls().Quit(); }

private:
    MprisService& service_;
};

// org.mpris.MediaPlayer2.Player: the playback commands and what is playing.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPlay)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)

public:
    MprisPlayerAdaptor(QObject* exported, MprisService& service)
        : QDBusAbstractAdaptor(exported), service_(service) {}

    QString PlaybackStatus() const { return MediaStatusName(Controls().Status()); }
    double Rate() const { return 1.0; }
    double Volume() const { return Controls().Volume(); }
    void SetVolume(double volume) { Controls().SetVolume(std::clamp(volume, 0.0, kMaximumVolume)); }
    // "Playlist": the list moves on at the end of an item; "None": it stops.
    // Repeating one track is not a mode of this player: it is refused.
    QString LoopStatus() const { return Controls().LoopPlaylist() ? "Playlist" : "None"; }
    void SetLoopStatus(const QString& status) {
        if (status == QLatin1String("Playlist")) Controls().SetLoopPlaylist(true);
        else if (status == QLatin1String("None")) Controls().SetLoopPlaylist(false);
    }
    QVariantMap Metadata() const { return MprisMetadata(Controls().Track()); }
    qlonglong Position() const { return Controls().PositionUs(); }
    bool CanGoNext() const { return Controls().CanGoNext(); }
    bool CanGoPrevious() const { return Controls().CanGoPrevious(); }
    bool CanPlay() const { return !Controls().Track().id.isEmpty(); }
    bool CanSeek() const { return Controls().Track().lengthUs > 0; }
    bool CanControl() const { return true; }

public slots:
    void Next() { Controls().Next(); }
    void Previous() { Controls().Previous(); }
    void Pause() { Controls().Pause(); }
    void PlayPause() { Controls().PlayPause(); }
    void Stop() { Controls().Stop(); }
    void Play() { Controls().Play(); }
    void Seek(qlonglong offsetUs) {
        const MediaTrack track = Controls().Track();
        if (track.lengthUs <= 0) return;
        const qint64 target = std::max<qint64>(0, Controls().PositionUs() + offsetUs);
        // Past the end is the same as the next item.
        if (target > track.lengthUs) Controls().Next();
        else Controls().SeekTo(target);
    }
    void SetPosition(const QDBusObjectPath& trackId, qlonglong positionUs) {
        const MediaTrack track = Controls().Track();
        if (track.id.isEmpty() || trackId.path() != track.id) return;  // a stale request
        if (positionUs < 0 || positionUs > track.lengthUs) return;
        Controls().SeekTo(positionUs);
    }
    void OpenUri(const QString& uri) {
        const QString scheme = uri.section(':', 0, 0).toLower();
        if (!MprisUriSchemes().contains(scheme)) return;
        Controls().OpenUri(uri);
    }

signals:
    // Sent through MprisService::ReportSeek once the player's seek has landed
    // (asked here or in the window alike); declared so that the interface lists it.
    void Seeked(qlonglong positionUs);

private:
    MediaControls& Controls() const { return service_.Controls(); }

    MprisService& service_;
};

MprisService::MprisService(MediaControls& controls, QString desktopEntry, QObject* parent)
    : QObject(parent), controls_(controls), desktopEntry_(std::move(desktopEntry)) {
    exported_ = new QObject(this);
    new MprisRootAdaptor(exported_, *this);
    new MprisPlayerAdaptor(exported_, *this);
}

MprisService::~MprisService() {
    if (serviceName_.isEmpty()) return;
    QDBusConnection bus(connection_);
    bus.unregisterObject(kObjectPath);
    bus.unregisterService(serviceName_);
}

bool MprisService::Register(const QString& connection) {
    QDBusConnection bus(connection);
    if (!bus.isConnected()) {
        std::fprintf(stderr, "TVRPlayer: no desktop bus; media keys and desktop controls are off\n");
        return false;
    }
    if (!bus.registerObject(kObjectPath, exported_, QDBusConnection::ExportAdaptors)) {
        std::fprintf(stderr, "TVRPlayer: %s is taken on the desktop bus; desktop controls are off\n", kObjectPath);
        return false;
    }
    // A second copy of the player takes a name of its own, as the interface asks.
    for (const QString& name : {kBusName, kBusName + QStringLiteral(".instance%1").arg(::getpid())}) {
        if (bus.registerService(name)) {
            connection_ = connection;
            serviceName_ = name;
            shown_ = Look();
            return true;
        }
    }
    bus.unregisterObject(kObjectPath);
    std::fprintf(stderr, "TVRPlayer: could not take a media player name on the desktop bus\n");
    return false;
}

MprisService::Shown MprisService::Look() const {
    return {controls_.Status(),     controls_.Track(),  controls_.CanGoNext(),   controls_.CanGoPrevious(),
            controls_.Fullscreen(), controls_.Volume(), controls_.LoopPlaylist()};
}

void MprisService::Update() {
    if (serviceName_.isEmpty()) return;
    const Shown now = Look();
    if (now == shown_) return;
    QVariantMap changed;
    if (now.status != shown_.status) changed.insert("PlaybackStatus", MediaStatusName(now.status));
    if (now.track != shown_.track) {
        changed.insert("Metadata", MprisMetadata(now.track));
        changed.insert("CanPlay", !now.track.id.isEmpty());
        changed.insert("CanPause", !now.track.id.isEmpty());
        changed.insert("CanSeek", now.track.lengthUs > 0);
    }
    if (now.canGoNext != shown_.canGoNext) changed.insert("CanGoNext", now.canGoNext);
    if (now.canGoPrevious != shown_.canGoPrevious) changed.insert("CanGoPrevious", now.canGoPrevious);
    if (now.volume != shown_.volume) changed.insert("Volume", now.volume);
    if (now.loop != shown_.loop) changed.insert("LoopStatus", now.loop ? "Playlist" : "None");
    if (!changed.isEmpty()) SendChanged(kPlayerInterface, changed);
    if (now.fullscreen != shown_.fullscreen) SendChanged(kRootInterface, {{"Fullscreen", now.fullscreen}});
    shown_ = now;
}

void MprisService::SendChanged(const QString& interface, const QVariantMap& changed) {
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, "org.freedesktop.DBus.Properties",
                                                     "PropertiesChanged");
    signal << interface << changed << QStringList();
    QDBusConnection(connection_).send(signal);
}

void MprisService::ReportSeek(qint64 positionUs) {
    if (serviceName_.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kPlayerInterface, "Seeked");
    signal << qlonglong(positionUs);
    QDBusConnection(connection_).send(signal);
}

#include "mpris.moc"
