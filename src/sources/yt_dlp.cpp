#include "sources/yt_dlp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <coroutine>
#include <memory>

namespace {

QJsonObject ReadObject(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw AppError(QStringLiteral("yt-dlp gave an answer the player cannot read."));
    return doc.object();
}

QStringList HeaderLines(const QJsonObject& format) {
    QStringList lines;
    const QJsonObject headers = format.value("http_headers").toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        const QString value = it.value().toString();
        // A header line is one line: a value that would start another is dropped.
        if (value.isEmpty() || value.contains('\n') || value.contains('\r')) continue;
        lines << it.key() + ": " + value;
    }
    return lines;
}

bool HasVideo(const QJsonObject& format) { return format.value("vcodec").toString() != QLatin1String("none"); }

// The address the engine opens for one format: a DASH format is opened
// through its manifest, which the engine reads itself.
QString FormatAddress(const QJsonObject& format) {
    const QString manifest = format.value("manifest_url").toString();
    if (format.value("protocol").toString().contains(QLatin1String("dash")) && !manifest.isEmpty()) return manifest;
    return format.value("url").toString();
}

// Waits until a process has ended, or has failed to start.
class ProcessEnded {
public:
    explicit ProcessEnded(QProcess* process) : process_(process) {}
    bool await_ready() const noexcept { return process_->state() == QProcess::NotRunning; }
    void await_suspend(std::coroutine_handle<> waiting) {
        const auto resume = [this, waiting] {
            QObject::disconnect(finished_);
            QObject::disconnect(failed_);
            waiting.resume();
        };
        finished_ = QObject::connect(process_, &QProcess::finished, process_, resume);
        failed_ = QObject::connect(process_, &QProcess::errorOccurred, process_, [resume](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) resume();
        });
    }
    void await_resume() const noexcept {}

private:
    QProcess* process_;
    QMetaObject::Connection finished_;
    QMetaObject::Connection failed_;
};

}  // namespace

int QualityHeight(const QString& setting) {
    const int height = setting.trimmed().toInt();
    for (int offered : {1080, 720, 480})
        if (height == offered) return height;
    return setting.trimmed().compare(QLatin1String("best"), Qt::CaseInsensitive) == 0 ? 0 : 1080;
}

QString YtDlpFormat(int maxHeight) {
    if (maxHeight <= 0) return QStringLiteral("bv*+ba/b");
    const QString limit = QStringLiteral("[height<=%1]").arg(maxHeight);
    return "bv*" + limit + "+ba/b" + limit + "/bv*+ba/b";
}

QStringList YtDlpVideoArguments(const QString& address, int maxHeight) {
    return {"--no-config", "--no-playlist", "-J", "-f", YtDlpFormat(maxHeight), "--", address};
}

QStringList YtDlpPlaylistArguments(const QString& address) {
    return {"--no-config", "--flat-playlist", "-J", "--", address};
}

WebVideo ReadWebVideo(const QByteArray& json) {
    const QJsonObject root = ReadObject(json);
    WebVideo video;
    video.title = root.value("title").toString();
    const QJsonValue duration = root.value("duration");
    if (duration.isDouble()) video.duration = duration.toDouble();
    video.thumbnail = root.value("thumbnail").toString();

    const QJsonArray requested = root.value("requested_formats").toArray();
    QJsonObject main = root;
    if (!requested.isEmpty()) {
        // A split format: the engine opens the picture and takes the others as
        // external audio.
        main = requested.first().toObject();
        for (const QJsonValue& f : requested)
            if (HasVideo(f.toObject())) {
                main = f.toObject();
                break;
            }
        for (const QJsonValue& f : requested) {
            const QJsonObject format = f.toObject();
            if (format != main && !HasVideo(format)) video.extras.audioFiles << FormatAddress(format);
        }
    }
    video.address = FormatAddress(main);
    video.extras.httpHeaders = HeaderLines(main.contains("http_headers") ? main : root);
    if (video.address.isEmpty()) throw AppError(QStringLiteral("yt-dlp named no video address."));
    return video;
}

WebPlaylist ReadWebPlaylist(const QByteArray& json) {
    const QJsonObject root = ReadObject(json);
    WebPlaylist playlist;
    playlist.title = root.value("title").toString().simplified();
    QList<WebPlaylistEntry>& entries = playlist.entries;
    const auto add = [&entries](const QJsonObject& entry) {
        QString address = entry.value("url").toString();
        if (address.isEmpty()) address = entry.value("webpage_url").toString();
        if (address.isEmpty()) address = entry.value("original_url").toString();
        if (address.isEmpty()) return;
        QString title = entry.value("title").toString().simplified();
        entries.append({title.isEmpty() ? address : title, address});
    };
    if (!root.contains("entries")) {
        QJsonObject single = root;
        // A single video's own "url" is its file; the page is what the list keeps.
        if (single.contains("webpage_url")) single.remove("url");
        add(single);
        return playlist;
    }
    for (const QJsonValue& entry : root.value("entries").toArray())
        if (entry.isObject()) add(entry.toObject());
    return playlist;
}

QString YtDlpErrorLine(const QByteArray& standardError) {
    const QList<QByteArray> lines = standardError.split('\n');
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const QByteArray line = it->trimmed();
        if (line.startsWith("ERROR:")) return QString::fromUtf8(line.mid(6)).trimmed();
    }
    return {};
}

QString YtDlpReason(const QString& errorLine) {
    QString reason = errorLine;
    static const QRegularExpression tag(QStringLiteral("^\\[[^\\]]*\\]\\s*"));
    reason.remove(tag);
    const qsizetype report = reason.indexOf(QLatin1String("; please report"));
    if (report >= 0) reason.truncate(report);
    static const QRegularExpression address(QStringLiteral(":\\s*\\S+://\\S*$"));
    reason.remove(address);
    reason = reason.trimmed();
    while (reason.endsWith('.') || reason.endsWith(';')) reason.chop(1);
    return reason;
}

QString YtDlpProgram() { return QStandardPaths::findExecutable(QStringLiteral("yt-dlp")); }

YtDlpMissing::YtDlpMissing()
    : AppError(QStringLiteral("yt-dlp is not installed: only the built-in sites and direct video addresses play. "
                              "Install the yt-dlp package to play other pages.")) {}

QCoro::Task<QByteArray> RunYtDlp(QStringList arguments, CancelToken token, int timeoutMs) {
    token->ThrowIfCanceled();
    const QString program = YtDlpProgram();
    if (program.isEmpty()) throw YtDlpMissing();
    // Owned here; a process still running when the wait ends is killed first.
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QProcess* p = process.get();
    p->setProgram(program);
    p->setArguments(arguments);
    p->setStandardInputFile(QProcess::nullDevice());
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, p, [p, &timedOut] {
        timedOut = true;
        p->kill();
    });
    token->SetAbort([p] { p->kill(); });
    p->start();
    timer.start(timeoutMs);
    ProcessEnded ended(p);
    co_await ended;
    token->SetAbort({});
    timer.stop();
    token->ThrowIfCanceled();
    if (timedOut)
        throw YtDlpFailed(QStringLiteral("yt-dlp did not answer within %1 seconds").arg(timeoutMs / 1000.0));
    if (p->error() == QProcess::FailedToStart) throw YtDlpFailed(QStringLiteral("yt-dlp could not be started"));
    if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
        const QString line = YtDlpErrorLine(p->readAllStandardError());

        throw YtDlpFailed(line.isEmpty() ? QStringLiteral("yt-dlp failed") : line);
    }
    co_return p->readAllStandardOutput();
}
