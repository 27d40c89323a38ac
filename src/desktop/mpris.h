#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

// The desktop's media controls (media keys, the panel's player applet) talk to
// the player through MPRIS2 on the desktop bus. This is the bus side only: it
// shows what it is handed and tells every request by a signal; whoever owns
// the play answers them.

// The name of Qt's connection to the desktop bus, connected or not.
QString DesktopBusConnection();

enum class MediaStatus { Stopped, Playing, Paused };

// What happens at the end of an item: the list stops after its last item
// (None), the item plays again (Track), the first item follows the last (Playlist).
enum class LoopStatus { None, Track, Playlist };

// The item the player has loaded. An empty id means nothing is loaded.
struct MediaTrack {
    QString id;        // a D-Bus object path, new for every play
    QString title;
    QString url;
    qint64 lengthUs = -1;  // negative while unknown
    QString artUrl;        // a picture of the video, when the page names one
    bool operator==(const MediaTrack&) const = default;
};

// What the desktop is shown of the player.
struct MprisState {
    MediaStatus status = MediaStatus::Stopped;
    MediaTrack track;
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool fullscreen = false;
    // 1.0 is the video's own loudness; the player goes up to kMaximumVolume.
    double volume = 1;
    LoopStatus loop = LoopStatus::None;
    // The list plays in a random order.
    bool shuffle = false;
    // How fast the video plays; 1 is its own pace.
    double rate = 1;
    bool operator==(const MprisState&) const = default;
};

// The loudest the player goes, as MPRIS counts volume (1.0 = the video's own).
inline constexpr double kMaximumVolume = 1.3;
// The speeds the player offers the desktop.
inline constexpr double kMinimumRate = 0.25;
inline constexpr double kMaximumRate = 4;

// "Playing", "Paused" or "Stopped".
QString MediaStatusName(MediaStatus status);
// "None", "Track" or "Playlist"; and back (nothing for another word).
QString LoopStatusName(LoopStatus loop);
std::optional<LoopStatus> LoopStatusNamed(const QString& name);
// An address as a URI: a path becomes a file:// address, a URI stays as it is.
QString MprisUri(const QString& address);
// The MPRIS metadata of a track: trackid, title, url (always a URI: a local
// path becomes a file:// address) and, once known, length and picture.
QVariantMap MprisMetadata(const MediaTrack& track);
// The address schemes OpenUri takes.
const QStringList& MprisUriSchemes();

// Publishes org.mpris.MediaPlayer2.tvrplayer (or, when another copy holds that
// name, ….tvrplayer.instance<pid>) with the root and player interfaces.
class MprisService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

    explicit MprisService(QString desktopEntry, QObject* parent = nullptr);
    ~MprisService() override;

    // Takes a bus name on the named connection (DesktopBusConnection() or one of
    // QDBusConnection's); false when there is no bus or the name cannot be had.
    bool Register(const QString& connection);
    QString ServiceName() const { return serviceName_; }

    // What the desktop sees from now on; what changed is announced.
    void Show(const MprisState& state);
    const MprisState& Shown() const { return shown_; }
    // The playhead runs on without news, so the desktop's reads of the
    // position ask `read` (microseconds); 0 without one.
    void SetPositionReader(std::function<qint64()> read) { readPosition_ = std::move(read); }
    qint64 PositionUs() const { return readPosition_ ? readPosition_() : 0; }
    // The player jumped to a new position (a seek, not the playhead running on).
    // Seek and SetPosition over the bus only ask (seekRequested): the jump is
    // told here once the player has made it.
    void ReportSeek(qint64 positionUs);

    QString DesktopEntry() const { return desktopEntry_; }

signals:
    void playPauseRequested();
    // Play and Pause are asked as they come, whatever the status shown.
    void playRequested();
    void pauseRequested();
    void stopRequested();
    void nextRequested();
    void previousRequested();
    // A place within the track shown, checked against its length.
    void seekRequested(qint64 positionUs);
    // Within 0..kMaximumVolume.
    void volumeRequested(double volume);
    void loopRequested(LoopStatus loop);
    void shuffleRequested(bool on);
    // Within kMinimumRate..kMaximumRate.
    void rateRequested(double rate);
    void fullscreenRequested(bool on);
    void raiseRequested();
    void quitRequested();
    // A file, http or https address. Asked while the bus waits for its answer.
    void openRequested(const QString& uri);

private:
    void SendChanged(const QString& interface, const QVariantMap& changed);

    QString desktopEntry_;
    QObject* exported_ = nullptr;
    QString connection_;
    QString serviceName_;
    MprisState shown_;
    std::function<qint64()> readPosition_;
};
