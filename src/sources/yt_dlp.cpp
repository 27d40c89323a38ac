#include "sources/yt_dlp.h"

#include "platform/signal_awaiter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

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
    video.tracks = ReadWebVideoTracks(root);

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
    // Lives in this frame, which ends only once the process has: a running
    // process is never left behind, nor waited for in its destructor.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &process, [&process, &timedOut] {
        timedOut = true;
        process.kill();
    });
    token->SetAbort([&process] { process.kill(); });
    process.start();
    timer.start(timeoutMs);
    // Until the process has ended, killed or not (or failed to start). Queued:
    // the process is deleted when this frame ends, never inside its own signal.
    while (process.state() != QProcess::NotRunning) {
        Emitted changed(&process, &QProcess::stateChanged, Resume::Queued);
        co_await changed;
    }
    token->SetAbort({});
    timer.stop();
    token->ThrowIfCanceled();
    if (timedOut)
        throw YtDlpFailed(YtDlpFailed::Cause::TimedOut,
                          QStringLiteral("yt-dlp did not answer within %1 seconds").arg(timeoutMs / 1000.0));
    if (process.error() == QProcess::FailedToStart)
        throw YtDlpFailed(YtDlpFailed::Cause::NotStarted, QStringLiteral("yt-dlp could not be started"));
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString line = YtDlpErrorLine(process.readAllStandardError());
        throw YtDlpFailed(YtDlpFailed::Cause::Failed, line.isEmpty() ? QStringLiteral("yt-dlp failed") : line, line);
    }
    co_return process.readAllStandardOutput();
}
