#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The desktop's media controls (media keys, the panel's player applet) talk to
// the player through MPRIS2 on the desktop bus. This is the bus side only: what
// it shows and what it asks for go through MediaControls, which the window
// implements with its own playback commands.

// The name of Qt's connection to the desktop bus, connected or not.
QString DesktopBusConnection();

enum class MediaStatus { Stopped, Playing, Paused };

// The item the player has loaded. An empty id means nothing is loaded.
struct MediaTrack {
    QString id;        // a D-Bus object path, new for every play
    QString title;
    QString url;
    qint64 lengthUs = -1;  // negative while unknown
    QString artUrl;        // a picture of the video, when the page names one
    bool operator==(const MediaTrack&) const = default;
};

class MediaControls {
public:
    virtual ~MediaControls() = default;
    virtual MediaStatus Status() const = 0;
    virtual MediaTrack Track() const = 0;
    virtual qint64 PositionUs() const = 0;
    virtual bool CanGoNext() const = 0;
    virtual bool CanGoPrevious() const = 0;
    virtual bool Fullscreen() const = 0;
    // 1.0 is the video's own loudness; the player goes up to kMaximumVolume.
    virtual double Volume() const = 0;
    // Whether the list moves on to the next item at the end of one.
    virtual bool LoopPlaylist() const = 0;

    virtual void SetFullscreen(bool on) = 0;
    virtual void Raise() = 0;
    virtual void Quit() = 0;
    virtual void PlayPause() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    virtual void SetVolume(double volume) = 0;
    virtual void SetLoopPlaylist(bool on) = 0;
    virtual void SeekTo(qint64 positionUs) = 0;
    // `uri` is a file, http or https address.
    virtual void OpenUri(const QString& uri) = 0;
};

// The loudest the player goes, as MPRIS counts volume (1.0 = the video's own).
inline constexpr double kMaximumVolume = 1.3;

// "Playing", "Paused" or "Stopped".
QString MediaStatusName(MediaStatus status);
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

    MprisService(MediaControls& controls, QString desktopEntry, QObject* parent = nullptr);
    ~MprisService() override;

    // Takes a bus name on the named connection (DesktopBusConnection() or one of
    // QDBusConnection's); false when there is no bus or the name cannot be had.
    bool Register(const QString& connection);
    QString ServiceName() const { return serviceName_; }

    // Looks at the player again and tells the bus what changed; the controls
    // call it whenever the player's state, track or length may have changed.
    void Update();
    // The player jumped to a new position (a seek, not the playhead running on).
    // Seek and SetPosition over the bus only ask the controls: the jump is told
    // here once the player has made it.
    void ReportSeek(qint64 positionUs);

    MediaControls& Controls() const { return controls_; }
    QString DesktopEntry() const { return desktopEntry_; }

private:
    struct Shown {
        MediaStatus status = MediaStatus::Stopped;
        MediaTrack track;
        bool canGoNext = false;
        bool canGoPrevious = false;
        bool fullscreen = false;
        double volume = 1;
        bool loop = false;
        bool operator==(const Shown&) const = default;
    };
    Shown Look() const;
    void SendChanged(const QString& interface, const QVariantMap& changed);

    MediaControls& controls_;
    QString desktopEntry_;
    QObject* exported_ = nullptr;
    QString connection_;
    QString serviceName_;
    Shown shown_;
};
