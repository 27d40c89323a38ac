/*
 * Picks a yt-dlp program, runs it with the given arguments and turns its JSON into a video or a
 * playlist. RunYtDlp chooses between the player's copy and the one on PATH, asks the warm helper
 * through AskHelper, and starts a process when the helper has no answer. ReadWebVideo and
 * ReadWebPlaylist read the output that the matching argument builder asks for. Two in-memory
 * tables keyed by file stamps remember versions and choices: ChooseYtDlp fills the second,
 * YtDlpProgram just looks it up.
 */
#include "sources/yt_dlp.h"
#include "sources/web_address.h"

#include "platform/signal_awaiter.h"
#include "sources/yt_dlp_helper.h"
#include "sources/yt_dlp_process.h"
#include "sources/yt_dlp_words.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

QJsonObject ReadObject(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A valid JSON array or bare null is refused too, so callers can look up keys without checking
    // the document again.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw AppError(QStringLiteral("yt-dlp gave an answer the player cannot read."));
    return doc.object();
}

QStringList HeaderLines(const QJsonObject& format) {
    QStringList lines;
    const QJsonObject headers = format.value("http_headers").toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        // A value that is no string becomes empty here and is skipped with the empty ones.
        const QString value = it.value().toString();
        // A header line is one line: a value that would start another is dropped.
        if (value.isEmpty() || value.contains('\n') || value.contains('\r')) continue;
        lines << it.key() + ": " + value;
    }
    return lines;
}

// Only an explicit "none" means no picture. A format without "vcodec" counts as video, so a plain
// single file is not taken for audio.
bool HasVideo(const QJsonObject& format) { return format.value("vcodec").toString() != QLatin1String("none"); }

// The address the engine opens for one format: a DASH format is opened
// through its manifest, which the engine reads itself.
QString FormatAddress(const QJsonObject& format) {
    const QString manifest = format.value("manifest_url").toString();
    // Both conditions are needed: a manifest address on a format of another protocol is ignored in
    // favour of its own "url".
    if (format.value("protocol").toString().contains(QLatin1String("dash")) && !manifest.isEmpty()) return manifest;
    return format.value("url").toString();
}

// The warm helper's answer; nothing when it cannot give one (the caller then
// starts a process).
QCoro::Task<std::optional<ProcessEnd>> AskHelper(QString program, WarmYtDlp how, QStringList arguments,
                                                 CancelToken token, int timeoutMs) {
    YtDlpHelper& helper = YtDlpHelper::Instance();
    YtDlpHelperRequest request;
    request.arguments = std::move(arguments);
    ProcessEnd end;
    QTimer timer;
    timer.setSingleShot(true);
    // timedOut is what RunYtDlp later tells a timeout by; a withdrawn request carries no other
    // sign of it. Passing true ends the helper if this request was already sent.
    QObject::connect(&timer, &QTimer::timeout, &request, [&helper, &request, &end] {
        end.timedOut = true;
        helper.Withdraw(&request, true);
    });
    // A cancellation passes false: the helper stays up with its module loaded, and just this
    // answer is dropped.
    token->SetAbort([&helper, &request] { helper.Withdraw(&request, false); });
    helper.Submit(&request, program, how);
    timer.start(timeoutMs);
    // Submit can finish the request before it returns, for instance when the helper cannot be
    // started. The signal has then already gone, and waiting for it would never end.
    if (request.end == YtDlpHelperRequest::End::Waiting) {
        // Queued: the request lives in this frame, which must not end inside
        // the request's own signal.
        Emitted ended(&request, &YtDlpHelperRequest::ended, Resume::Queued);
        co_await ended;
    }
    // The abort handler refers to locals of this frame, so it must be cleared before the frame
    // ends.
    token->SetAbort({});
    timer.stop();
    if (request.end == YtDlpHelperRequest::End::NoHelper) co_return std::nullopt;
    // After a withdrawal these are the request's defaults, status 0 and no output, which look like
    // success. The caller must therefore check the token and timedOut before the status.
    end.status = request.status;
    end.out = std::move(request.out);
    end.err = std::move(request.err);
    co_return end;
}

// A program file as it is now: a changed file is asked for its version again.
QString FileStamp(const QString& path) {
    const QFileInfo file(path);
    return path + '|' + QString::number(file.lastModified().toMSecsSinceEpoch()) + '|' + QString::number(file.size());
}

// Keyed by FileStamp. An empty version is a valid entry: the program was asked and gave nothing
// usable.
QHash<QString, QString>& KnownVersions() {
    static QHash<QString, QString> versions;
    return versions;
}

// Which of the two programs is the newer, by their stamps together.
QHash<QString, QString>& KnownChoices() {
    static QHash<QString, QString> choices;
    return choices;
}

// The two candidates: the player's own copy and the first on PATH.
std::pair<QString, QString> YtDlpCandidates() {
    const QString managed = ManagedYtDlp();
    const QFileInfo managedFile(managed);
    // An unfinished or non-executable copy counts as absent, so either half of the pair, or both,
    // may be empty.
    const bool haveManaged = managedFile.isFile() && managedFile.isExecutable();
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
    return {haveManaged ? managed : QString(), onPath};
}

// Accepts "2023.03.04" and "2024.12.23.1", but not "2024.12" or an error message printed in place
// of a version.
bool LooksLikeVersion(const QString& text) {
    static const QRegularExpression version(QStringLiteral("^\\d{4}\\.\\d{1,2}\\.\\d{1,2}(\\.\\d+)*$"));
    return version.match(text).hasMatch();
}

}  // namespace

int YtDlpVersionOrder(const QString& a, const QString& b) {
    // The bools subtract as 0 or 1: a version against other text gives 1 - 0 = 1, the reverse
    // gives -1, and two non-versions give 0.
    if (!LooksLikeVersion(a) || !LooksLikeVersion(b)) return LooksLikeVersion(a) - LooksLikeVersion(b);
    const QStringList left = a.split('.'), right = b.split('.');
    // Parts compare as numbers, so "2023.03.04" equals "2023.3.4". A missing part counts as 0:
    // "2024.12.23" against "2024.12.23.1" reaches 0 against 1 and gives -1.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int l = i < left.size() ? left[i].toInt() : 0;
        const int r = i < right.size() ? right[i].toInt() : 0;
        if (l != r) return l < r ? -1 : 1;
    }
    return 0;
}

int QualityHeight(const QString& setting) {
    const int height = setting.trimmed().toInt();
    for (int offered : {1080, 720, 480})
        if (height == offered) return height;
    // Text such as "720p" or an unoffered height such as 1440 falls back to 1080, while " Best "
    // gives 0, which YtDlpFormat takes as no limit.
    return setting.trimmed().compare(QLatin1String("best"), Qt::CaseInsensitive) == 0 ? 0 : 1080;
}

QString YtDlpFormat(int maxHeight) {
    if (maxHeight <= 0) return QStringLiteral("bv*+ba/b");
    const QString limit = QStringLiteral("[height<=%1]").arg(maxHeight);
    // For 720 this is "bv*[height<=720]+ba/b[height<=720]/bv*+ba/b". yt-dlp tries the alternatives
    // from left to right, so the unlimited tail lets a page play that has nothing small enough.
    return "bv*" + limit + "+ba/b" + limit + "/bv*+ba/b";
}

QStringList YtDlpVideoArguments(const QString& address, int maxHeight) {
    // An address can name a video and its playlist at once; --no-playlist settles it for the
    // video, the single object ReadWebVideo reads.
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
    // A missing or null duration leaves the field at NaN, which keeps "unknown" apart from a
    // length of 0.
    if (duration.isDouble()) video.duration = duration.toDouble();
    video.thumbnail = root.value("thumbnail").toString();
    video.tracks = ReadWebVideoTracks(root);

    const QJsonArray requested = root.value("requested_formats").toArray();
    QJsonObject main = root;
    if (!requested.isEmpty()) {
        // A split format: the engine opens the picture and takes the others as
        // external audio.
        main = requested.first().toObject();
        // The first format with a picture wins, wherever it stands in the list. When none has one,
        // the first entry stays the main format and the rest become audio files.
        for (const QJsonValue& f : requested)
            if (HasVideo(f.toObject())) {
                main = f.toObject();
                break;
            }
        for (const QJsonValue& f : requested) {
            const QJsonObject format = f.toObject();
            // With one picture format and one audio format, the first becomes the address and the
            // second lands here. A further picture format is left out, as it is no audio.
            if (format != main && !HasVideo(format)) video.extras.audioFiles << FormatAddress(format);
        }
    }
    video.address = FormatAddress(main);
    // The headers of the chosen format come first; the root's serve when that format has no such
    // key.
    video.extras.httpHeaders = HeaderLines(main.contains("http_headers") ? main : root);
    if (video.address.isEmpty()) throw AppError(QStringLiteral("yt-dlp named no video address."));
    return video;
}

WebPlaylist ReadWebPlaylist(const QByteArray& json) {
    const QJsonObject root = ReadObject(json);
    WebPlaylist playlist;
    playlist.title = root.value("title").toString().simplified();
    QList<WebPlaylistEntry>& entries = playlist.entries;
    // Adds one entry, taking the first non-empty of three address keys. The list gets what
    // ListableWebAddress returns, not the raw address, and that also stands in for a missing
    // title.
    const auto add = [&entries](const QJsonObject& entry) {
        QString address = entry.value("url").toString();
        if (address.isEmpty()) address = entry.value("webpage_url").toString();
        if (address.isEmpty()) address = entry.value("original_url").toString();
        // yt-dlp's own notes leave the address, and what the engine never
        // opens stays out of the list.
        const std::optional<QString> listable = ListableWebAddress(address);
        if (!listable) return;
        QString title = entry.value("title").toString().simplified();
        entries.append({title.isEmpty() ? *listable : title, *listable});
    };
    if (!root.contains("entries")) {
        QJsonObject single = root;
        // A single video's own "url" is its file; the page is what the list keeps.
        if (single.contains("webpage_url")) single.remove("url");
        add(single);
        return playlist;
    }
    // Entries that are no object, such as null, are passed over; the others keep their order.
    for (const QJsonValue& entry : root.value("entries").toArray())
        if (entry.isObject()) add(entry.toObject());
    return playlist;
}

QString YtDlpErrorLine(const QByteArray& standardError) {
    const QList<QByteArray> lines = standardError.split('\n');
    // Searching from the end finds the last error, even when other output follows it. For "ERROR:
    // Unsupported URL", mid(6) cuts the word and its colon, leaving "Unsupported URL".
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const QByteArray line = it->trimmed();
        if (line.startsWith("ERROR:")) return QString::fromUtf8(line.mid(6)).trimmed();
    }
    return {};
}


QString ManagedYtDlp() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tvrplayer/yt-dlp/yt-dlp");
}

QString YtDlpProgram() {
    const auto [managed, onPath] = YtDlpCandidates();
    // With at most one candidate there is nothing to compare: this gives the one that exists, or
    // an empty string.
    if (managed.isEmpty() || onPath.isEmpty()) return managed.isEmpty() ? onPath : managed;
    // Looks up without running anything. When either file changes its stamp no longer matches, and
    // the player's copy is the answer until ChooseYtDlp has run again.
    return KnownChoices().value(FileStamp(managed) + '\n' + FileStamp(onPath), managed);
}

QCoro::Task<QString> YtDlpVersion(QString program) {
    // Taken before the program runs, so the answer is filed under the file as it was when asked.
    const QString stamp = FileStamp(program);
    if (const auto known = KnownVersions().constFind(stamp); known != KnownVersions().cend()) co_return *known;
    const YtDlpHelper& helper = YtDlpHelper::Instance();
    QString version;
    // The helper reports its module's version once loaded, which saves starting a process just to
    // ask.
    if (helper.Program() == program && !helper.Version().isEmpty()) {
        version = helper.Version();
    } else {
        // Has its own cancel token and 20-second limit, so calling off the page request that led
        // here does not stop the version query.
        QCoro::Task<ProcessEnd> run = RunProcess(program, {QStringLiteral("--version")},
                                                 std::make_shared<RequestCancel>(), 20000);
        const ProcessEnd end = co_await run;
        version = QString::fromUtf8(end.out).trimmed();
    }
    if (!LooksLikeVersion(version)) version.clear();
    // A failed query is stored as an empty version as well, so a broken program is not run again
    // until its file changes.
    KnownVersions().insert(stamp, version);
    co_return version;
}

QCoro::Task<QString> ChooseYtDlp() {
    const auto [managed, onPath] = YtDlpCandidates();
    if (managed.isEmpty() || onPath.isEmpty()) co_return managed.isEmpty() ? onPath : managed;
    const QString key = FileStamp(managed) + '\n' + FileStamp(onPath);
    if (const auto known = KnownChoices().constFind(key); known != KnownChoices().cend()) co_return *known;
    QCoro::Task<QString> askManaged = YtDlpVersion(managed);
    // QCoro tasks start when called, so both version queries run side by side and the wait is that
    // of the slower one.
    QCoro::Task<QString> askOnPath = YtDlpVersion(onPath);
    const QString managedVersion = co_await askManaged;
    const QString onPathVersion = co_await askOnPath;
    // The player's own copy when both are as new: it is the one it keeps current.
    const QString chosen = YtDlpVersionOrder(onPathVersion, managedVersion) > 0 ? onPath : managed;
    // For example, 2024.12.23.1 on PATH beats the player's 2024.12.23. If neither gives a version
    // the order is 0 and the player's copy is chosen.
    KnownChoices().insert(key, chosen);
    co_return chosen;
}

QCoro::Task<> WarmUpYtDlp() {
    QCoro::Task<QString> choose = ChooseYtDlp();
    const QString program = co_await choose;
    if (program.isEmpty()) co_return;
    if (const std::optional<WarmYtDlp> how = WarmableYtDlp(program))
        YtDlpHelper::Instance().WarmUp(program, *how);
}

YtDlpMissing::YtDlpMissing()
    : AppError(QStringLiteral("yt-dlp is not installed: only the built-in sites and direct video addresses play. "
                              "Install the yt-dlp package to play other pages.")) {}

QCoro::Task<QByteArray> RunYtDlp(QStringList arguments, CancelToken token, int timeoutMs) {
    token->ThrowIfCanceled();
    QCoro::Task<QString> choose = ChooseYtDlp();
    const QString program = co_await choose;
    token->ThrowIfCanceled();
    if (program.isEmpty()) throw YtDlpMissing();
    std::optional<ProcessEnd> end;
    const std::optional<WarmYtDlp> how = WarmableYtDlp(program);
    // A program whose module failed to load before goes straight to the process below instead of
    // trying the helper each time.
    if (how && !YtDlpHelper::Instance().Refused(program)) {
        // The arguments are copied, not moved, because the process run below needs them if the
        // helper gives no answer.
        QCoro::Task<std::optional<ProcessEnd>> ask = AskHelper(program, *how, arguments, token, timeoutMs);
        end = co_await ask;
    }
    if (!end) {
        token->ThrowIfCanceled();
        QCoro::Task<ProcessEnd> run = RunProcess(program, arguments, token, timeoutMs);
        end = co_await run;
    }
    // Checked before the outcome, so a request called off raises the cancellation and not a
    // timeout or failure that came with it.
    token->ThrowIfCanceled();
    if (end->timedOut)
        throw YtDlpFailed(YtDlpFailed::Cause::TimedOut,
                          QStringLiteral("yt-dlp did not answer within %1 seconds").arg(timeoutMs / 1000.0));
    if (end->notStarted)
        throw YtDlpFailed(YtDlpFailed::Cause::NotStarted, QStringLiteral("yt-dlp could not be started"));
    if (end->status != 0) {
        const QString line = YtDlpErrorLine(end->err);
        // yt-dlp's own words are for whoever reads the log; the user gets a sentence.
        std::fprintf(stderr, "yt-dlp: %s\n", qUtf8Printable(line.isEmpty() ? QStringLiteral("failed") : line));
        // Stays empty for other kinds of trouble, where the age of yt-dlp is not asked about.
        QString version;
        // A site it no longer reads may be the age of yt-dlp itself.
        if (YtDlpTroubleOf(line) == YtDlpTrouble::SiteChanged || YtDlpTroubleOf(line) == YtDlpTrouble::NoVideo) {
            QCoro::Task<QString> ask = YtDlpVersion(program);
            version = co_await ask;
        }
        // The version query may have waited for a process, and the token can have been called off
        // meanwhile.
        token->ThrowIfCanceled();
        throw YtDlpFailed(YtDlpFailed::Cause::Failed, line.isEmpty() ? QStringLiteral("yt-dlp failed") : line, line,
                          version);
    }
    co_return std::move(end->out);
}
