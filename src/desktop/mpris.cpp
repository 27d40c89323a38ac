/*
 * Publishes the player on the desktop bus and turns what the desktop asks into signals. Two
 * adaptors share one exported object: their getters read the state kept by MprisService, and their
 * setters and slots check a request and emit one of the service's signals. Nothing here changes
 * the playback; the new state comes back through Show, which stores it and announces the
 * differences. Register has to succeed before announcements go out, and until then Show just
 * stores the state.
 */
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
#include <cmath>
#include <cmath>
#include <utility>
#include <cstdio>
#include <unistd.h>

namespace {

// The two interface names must stay equal to the D-Bus Interface class info of the adaptors below.
// Properties are read under the class info, while change signals carry these strings, so a
// mismatch would announce changes on an interface that does not exist.
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.tvrplayer");

}  // namespace

// Handing out a name rather than a connection lets Register, Show and the destructor look up the
// same shared connection again with QDBusConnection(name).
QString DesktopBusConnection() { return QDBusConnection::sessionBus().name(); }

// Stopped leaves the switch for the last return, so a value outside the enum reads as Stopped too.
QString MediaStatusName(MediaStatus status) {
    switch (status) {
        case MediaStatus::Playing: return QStringLiteral("Playing");
        case MediaStatus::Paused: return QStringLiteral("Paused");
        case MediaStatus::Stopped: break;
    }
    return QStringLiteral("Stopped");
}

QString LoopStatusName(LoopStatus loop) {
    switch (loop) {
        case LoopStatus::Track: return QStringLiteral("Track");
        case LoopStatus::Playlist: return QStringLiteral("Playlist");
        case LoopStatus::None: break;
    }
    return QStringLiteral("None");
}

// Going through LoopStatusName keeps both directions on the same words. The match is exact:
// "Track" is found, "track" is not. A new enumerator has to be added to this list as well, or it
// could be shown but not set.
std::optional<LoopStatus> LoopStatusNamed(const QString& name) {
    for (const LoopStatus loop : {LoopStatus::None, LoopStatus::Track, LoopStatus::Playlist})
        if (name == LoopStatusName(loop)) return loop;
    return std::nullopt;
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
    // The id has to be a valid object path, and it is wrapped so that it travels as the D-Bus
    // object path type, not as a plain string.
    map.insert("mpris:trackid", QVariant::fromValue(QDBusObjectPath(track.id)));
    map.insert("xesam:title", track.title);
    map.insert("xesam:url", MprisUri(track.url));
    // A length of 0 is still published, although CanSeek then answers false; a negative one is
    // left out because it means unknown.
    if (track.lengthUs >= 0) map.insert("mpris:length", qlonglong(track.lengthUs));
    if (!track.artUrl.isEmpty()) map.insert("mpris:artUrl", track.artUrl);
    return map;
}

// Both SupportedUriSchemes and the check in OpenUri use this list, so what is advertised and what
// is accepted stay the same.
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
    // Being a child of the exported object is what attaches the adaptor to it on the bus. The
    // service is held by reference and has to outlive the adaptor.
    MprisRootAdaptor(QObject* exported, MprisService& service) : QDBusAbstractAdaptor(exported), service_(service) {}

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    bool Fullscreen() const { return service_.Shown().fullscreen; }
    // This is a request: Fullscreen goes on reading the old value until the owner of the window
    // reports the new one through Show.
    void SetFullscreen(bool on) { emit service_.fullscreenRequested(on); }
    QString Identity() const { return QStringLiteral("TVRPlayer"); }
    QString DesktopEntry() const { return service_.DesktopEntry(); }
    QStringList SupportedUriSchemes() const { return MprisUriSchemes(); }
    QStringList SupportedMimeTypes() const {
        return {"video/x-flv", "video/mp4", "video/webm", "video/x-matroska", "video/ogg",
                "video/quicktime", "video/x-msvideo", "video/mpeg", "application/x-tavrimo"};
    }

public slots:
    void Raise() { emit service_.raiseRequested(); }
    void Quit() { emit service_.quitRequested(); }

private:
    MprisService& service_;
};

// org.mpris.MediaPlayer2.Player: the playback commands and what is playing.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(double MinimumRate READ MinimumRate)
    Q_PROPERTY(double MaximumRate READ MaximumRate)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
    Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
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

    QString PlaybackStatus() const { return MediaStatusName(Shown().status); }
    double Rate() const { return Shown().rate; }
    double MinimumRate() const { return kMinimumRate; }
    double MaximumRate() const { return kMaximumRate; }
    // A rate of 0 is a pause, as the interface asks; others are held to the range.
    void SetRate(double rate) {
        // NaN would pass both steps below, since it compares false with 0 and clamp hands it back;
        // infinity is dropped here too. Of the finite rates, 0.1 becomes 0.25, 10 becomes 4, and
        // -1 asks for a pause.
        if (!std::isfinite(rate)) return;
        if (rate <= 0) emit service_.pauseRequested();
        else emit service_.rateRequested(std::clamp(rate, kMinimumRate, kMaximumRate));
    }
    double Volume() const { return Shown().volume; }
    void SetVolume(double volume) { emit service_.volumeRequested(std::clamp(volume, 0.0, kMaximumVolume)); }
    QString LoopStatus() const { return LoopStatusName(Shown().loop); }
    void SetLoopStatus(const QString& status) {
        // The leading :: is needed because the getter LoopStatus hides the enum of that name
        // inside this class. An unknown word is ignored.
        if (const std::optional<::LoopStatus> loop = LoopStatusNamed(status)) emit service_.loopRequested(*loop);
    }
    bool Shuffle() const { return Shown().shuffle; }
    void SetShuffle(bool on) { emit service_.shuffleRequested(on); }
    QVariantMap Metadata() const { return MprisMetadata(Shown().track); }
    // Asked afresh from the position reader at each read; Show does not announce it, as it would
    // change all the time.
    qlonglong Position() const { return service_.PositionUs(); }
    bool CanGoNext() const { return Shown().canGoNext; }
    bool CanGoPrevious() const { return Shown().canGoPrevious; }
    // Also the getter behind CanPause. Show works out CanPlay, CanPause and CanSeek with the same
    // conditions of its own, so a change here or in CanSeek has to be made there too.
    bool CanPlay() const { return !Shown().track.id.isEmpty(); }
    bool CanSeek() const { return Shown().track.lengthUs > 0; }
    bool CanControl() const { return true; }

public slots:
    void Next() { emit service_.nextRequested(); }
    void Previous() { emit service_.previousRequested(); }
    void Pause() { emit service_.pauseRequested(); }
    void PlayPause() { emit service_.playPauseRequested(); }
    void Stop() { emit service_.stopRequested(); }
    void Play() { emit service_.playRequested(); }
    void Seek(qlonglong offsetUs) {
        // A reference into the service's state, which a handler of the signals below may replace
        // by calling Show, so it is not read after an emit.
        const MediaTrack& track = Shown().track;
        if (track.lengthUs <= 0) return;
        // The offset may be negative. With a length of 60000000 and the playhead at 50000000, an
        // offset of -55000000 is held at 0, while 15000000 gives 65000000 and moves to the next
        // item. Landing exactly on the length is still a seek.
        const qint64 target = std::max<qint64>(0, service_.PositionUs() + offsetUs);
        // Past the end is the same as the next item.
        if (target > track.lengthUs) emit service_.nextRequested();
        else emit service_.seekRequested(target);
    }
    void SetPosition(const QDBusObjectPath& trackId, qlonglong positionUs) {
        const MediaTrack& track = Shown().track;
        if (track.id.isEmpty() || trackId.path() != track.id) return;  // a stale request
        // Unlike Seek, a place outside the track is ignored instead of being held to the range.
        // While the length is unknown (-1) every position is refused, because even 0 is greater
        // than -1.
        if (positionUs < 0 || positionUs > track.lengthUs) return;
        emit service_.seekRequested(positionUs);
    }
    void OpenUri(const QString& uri) {
        // The part before the first colon, in lower case, so that "HTTP:" passes as "http". A bare
        // path without a colon is compared whole: "/tmp/a.mkv" is not in the list and is ignored.
        const QString scheme = uri.section(':', 0, 0).toLower();
        if (!MprisUriSchemes().contains(scheme)) return;
        emit service_.openRequested(uri);
    }

signals:
    // Sent through MprisService::ReportSeek once the player's seek has landed
    // (asked here or in the window alike); declared so that the interface lists it.
    void Seeked(qlonglong positionUs);

private:
    const MprisState& Shown() const { return service_.Shown(); }

    MprisService& service_;
};

MprisService::MprisService(QString desktopEntry, QObject* parent)
    : QObject(parent), desktopEntry_(std::move(desktopEntry)) {
    // The adaptors sit on an object of their own, so the service's signals and methods stay off
    // the bus. It is a child of the service and goes with it.
    exported_ = new QObject(this);
    new MprisRootAdaptor(exported_, *this);
    new MprisPlayerAdaptor(exported_, *this);
}

MprisService::~MprisService() {
    // An empty name means Register did not succeed, and then no object is left exported either.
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
    // The object is exported before a name is taken, so that a desktop that sees the name appear
    // can read the properties at once. If neither name can be had, the export is taken back below.
    if (!bus.registerObject(kObjectPath, exported_, QDBusConnection::ExportAdaptors)) {
        std::fprintf(stderr, "TVRPlayer: %s is taken on the desktop bus; desktop controls are off\n", kObjectPath);
        return false;
    }
    // A second copy of the player takes a name of its own, as the interface asks.
    for (const QString& name : {kBusName, kBusName + QStringLiteral(".instance%1").arg(::getpid())}) {
        if (bus.registerService(name)) {
            // Set together and on success alone: the other methods take a non-empty serviceName_
            // as the sign that connection_ can be used.
            connection_ = connection;
            serviceName_ = name;
            return true;
        }
    }
    bus.unregisterObject(kObjectPath);
    std::fprintf(stderr, "TVRPlayer: could not take a media player name on the desktop bus\n");
    return false;
}

void MprisService::Show(const MprisState& now) {
    if (now == shown_) return;
    // The new state is in place before anything is sent, so a client that reads properties on
    // hearing the signal gets the new values.
    const MprisState before = std::exchange(shown_, now);
    // Without a name nobody listens; what is shown is read once there is one.
    if (serviceName_.isEmpty()) return;
    QVariantMap changed;
    if (now.status != before.status) changed.insert("PlaybackStatus", MediaStatusName(now.status));
    // The track is compared as a whole. When its length turns from -1 into 60000000 during a play,
    // the full metadata goes out again with CanSeek now true, and CanPlay and CanPause are
    // repeated unchanged.
    if (now.track != before.track) {
        changed.insert("Metadata", MprisMetadata(now.track));
        changed.insert("CanPlay", !now.track.id.isEmpty());
        changed.insert("CanPause", !now.track.id.isEmpty());
        changed.insert("CanSeek", now.track.lengthUs > 0);
    }
    if (now.canGoNext != before.canGoNext) changed.insert("CanGoNext", now.canGoNext);
    if (now.canGoPrevious != before.canGoPrevious) changed.insert("CanGoPrevious", now.canGoPrevious);
    if (now.volume != before.volume) changed.insert("Volume", now.volume);
    if (now.loop != before.loop) changed.insert("LoopStatus", LoopStatusName(now.loop));
    if (now.shuffle != before.shuffle) changed.insert("Shuffle", now.shuffle);
    if (now.rate != before.rate) changed.insert("Rate", now.rate);
    if (!changed.isEmpty()) SendChanged(kPlayerInterface, changed);
    // A message of its own, because PropertiesChanged names one interface and Fullscreen belongs
    // to the root one.
    if (now.fullscreen != before.fullscreen) SendChanged(kRootInterface, {{"Fullscreen", now.fullscreen}});
}

void MprisService::SendChanged(const QString& interface, const QVariantMap& changed) {
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, "org.freedesktop.DBus.Properties",
                                                     "PropertiesChanged");
    // The empty list stands for properties that changed without their value being sent. There are
    // none, but the signal's signature requires the argument.
    signal << interface << changed << QStringList();
    QDBusConnection(connection_).send(signal);
}

void MprisService::ReportSeek(qint64 positionUs) {
    if (serviceName_.isEmpty()) return;
    // Built by hand from the service, without going through the adaptor's signal; the name and the
    // single 64-bit argument must match the Seeked declared there.
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kPlayerInterface, "Seeked");
    signal << qlonglong(positionUs);
    QDBusConnection(connection_).send(signal);
}

#include "mpris.moc"
