/*
 * Replaces the player's own copy of yt-dlp with the released one, in stages that each must pass
 * before the next begins. The checksum list and its signature are downloaded into memory, gpgv
 * checks the signature, and only then is a checksum read from the list and the zipapp fetched and
 * compared with it. The new copy is written beside the old one, run once as a trial and renamed
 * into place. A failure travels up as an AppError and a call-off as RequestCanceled, through the
 * coroutines that share one token. The command-line entry drives the same update from an event
 * loop of its own.
 */
#include "sources/yt_dlp_update.h"

#include "platform/app_error.h"
#include "platform/signal_awaiter.h"
#include "sources/yt_dlp.h"
#include "sources/yt_dlp_helper.h"
#include "sources/yt_dlp_process.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <stdio.h>

namespace {

constexpr const char* kZipapp = "yt-dlp";
constexpr const char* kSums = "SHA2-256SUMS";
constexpr const char* kSignature = "SHA2-256SUMS.sig";
// Upper limits for a download, 67108864 bytes here and 1048576 below; Fetch gives up as soon as
// either the announced or the received size passes its limit, since it holds the whole file in
// memory.
constexpr qint64 kMaxZipappBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxSumsBytes = 1024 * 1024;
// Qt counts this from the last bytes that moved, so a slow download that keeps moving may take
// longer than 30 seconds.
constexpr int kTransferTimeoutMs = 30000;

// Ends the sentence of failures raised before the new copy is in place. A step added after the
// rename must not use it.
const QString kNothingChanged = QStringLiteral("nothing was changed");

// An address without a host is shown whole, so the sentence still names something.
QString HostOf(const QUrl& url) { return url.host().isEmpty() ? url.toString() : url.host(); }

// One file of the release, whole, in memory (the zipapp is a few MiB).
QCoro::Task<QByteArray> Fetch(QUrl url, qint64 cap, CancelToken token, YtDlpUpdateProgress progress, QString step) {
    // The manager owns the reply it hands out, so both go when this frame ends. Nothing may keep
    // the reply beyond that.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setRawHeader("User-Agent", "TVRPlayer");
    QNetworkReply* reply = manager.get(request);
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&, reply](qint64 done, qint64 total) {
        // Without an announced length Qt reports a total of -1, and then only the received bytes
        // count: with a cap of 1048576 the abort comes once `done` passes it. The display is told
        // 0 instead of -1.
        if (done > cap || total > cap) {
            tooLarge = true;
            reply->abort();
            return;
        }
        if (!token->Canceled()) progress(step, done, std::max<qint64>(total, 0));
    });
    token->SetAbort([reply] { reply->abort(); });
    // A reply that has already finished does not emit `finished` again, and waiting for it would
    // never end.
    if (!reply->isFinished()) {
        // Queued: the reply goes with this frame, never inside its own signal.
        Emitted finished(reply, &QNetworkReply::finished, Resume::Queued);
        co_await finished;
    }
    // The hook points at the reply, which dies with this frame, so it is taken off before anything
    // below can leave.
    token->SetAbort({});
    token->ThrowIfCanceled();
    const QString name = url.fileName();
    // Tested before the reply's error: the abort above also sets OperationCanceledError, which
    // would otherwise be told as a host that did not answer.
    if (tooLarge)
        throw AppError(QStringLiteral("yt-dlp's release file %1 is larger than it can be; %2.").arg(name, kNothingChanged));
    // Gives 0 when no HTTP answer came; the connection errors below then tell why. An HTTP error
    // sets the reply's error too, so the status is looked at first to name the number.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        throw AppError(QStringLiteral("%1 answered %2 for yt-dlp's release file %3; %4.")
                           .arg(HostOf(url))
                           .arg(status)
                           .arg(name, kNothingChanged));
    // A call-off and an oversized file have left by now, so an aborted reply here means the
    // transfer time-out.
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        throw AppError(QStringLiteral("%1 did not answer in time; %2.").arg(HostOf(url), kNothingChanged));
    if (reply->error() != QNetworkReply::NoError)
        throw AppError(QStringLiteral("yt-dlp's release could not be fetched from %1; %2.").arg(HostOf(url), kNothingChanged),
                       reply->errorString());
    co_return reply->readAll();
}

// True only when every byte went out. A short write counts as a failure, and the flush brings a
// full disk to light here rather than in the close, whose result is not looked at.
bool WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush();
    file.close();
    return written;
}

// gpgv with its own empty home: only the named keyring counts.
QCoro::Task<> CheckSignature(QByteArray sums, QByteArray signature, QString keyring, CancelToken token) {
    const QString gpgv = QStandardPaths::findExecutable(QStringLiteral("gpgv"));
    if (gpgv.isEmpty())
        throw AppError(QStringLiteral("gpgv is not installed, so yt-dlp's release cannot be checked; %1.").arg(kNothingChanged));
    // The folder and what is in it are deleted with this frame, which waits for gpgv to end, so
    // the files outlast their reader.
    QTemporaryDir work;
    const QString sumsPath = work.filePath(kSums), signaturePath = work.filePath(kSignature);
    QString keyringPath = keyring;
    // Without a keyring in the settings the built-in one is copied out, because gpgv is another
    // process and cannot open a Qt resource path.
    if (keyringPath.isEmpty()) {
        keyringPath = work.filePath(QStringLiteral("release-key.gpg"));
        QFile shipped(QStringLiteral(":/sources/yt_dlp_release_key.gpg"));
        if (!shipped.open(QIODevice::ReadOnly) || !WriteFile(keyringPath, shipped.readAll()))
            throw AppError(QStringLiteral("yt-dlp's release key could not be read; %1.").arg(kNothingChanged));
    }
    if (!work.isValid() || !WriteFile(sumsPath, sums) || !WriteFile(signaturePath, signature))
        throw AppError(QStringLiteral("yt-dlp's release could not be checked (no room for it); %1.").arg(kNothingChanged));
    // gpgv wants the signature first and the signed file second. It looks for a keyring named
    // without a slash in its home folder, hence the absolute path.
    QCoro::Task<ProcessEnd> run = RunProcess(
        gpgv,
        {QStringLiteral("--homedir"), work.path(), QStringLiteral("--keyring"), QFileInfo(keyringPath).absoluteFilePath(),
         signaturePath, sumsPath},
        token, 30000);
    const ProcessEnd end = co_await run;
    token->ThrowIfCanceled();
    // Only exit status 0 means a good signature; a killed run has -1. A process that never started
    // has no exit code of its own, so that flag is tested too.
    if (end.status != 0 || end.timedOut || end.notStarted)
        throw AppError(QStringLiteral("yt-dlp's release is not signed by yt-dlp's key; %1.").arg(kNothingChanged),
                       QString::fromUtf8(end.err).trimmed());
}

}  // namespace

QByteArray ChecksumFor(const QByteArray& sums, const QString& name) {
    for (const QByteArray& line : sums.split('\n')) {
        // Runs of blanks and a trailing carriage return collapse, so "<64 digits>  yt-dlp" gives
        // exactly two words. Blank lines and lines with more words are passed over.
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() != 2) continue;
        QByteArray file = words[1];
        if (file.startsWith('*')) file.remove(0, 1);  // the binary-mode mark
        // The whole name must match: "yt-dlp.exe" does not answer for "yt-dlp". The length is that
        // of 32 bytes in hex, and lower case lets the caller compare with toHex() directly.
        if (QString::fromUtf8(file) == name && words[0].size() == 64) return words[0].toLower();
    }
    return {};
}

QCoro::Task<QString> UpdateYtDlp(ServiceSettings settings, CancelToken token, YtDlpUpdateProgress progress) {
    // Calling an empty std::function throws, so a callback that does nothing takes its place.
    if (!progress) progress = [](const QString&, qint64, qint64) {};
    QString base = settings.ytdlpRelease.trimmed();
    // Resolving a name replaces whatever follows the last slash: "/a/latest" would give
    // "/a/SHA2-256SUMS", while "/a/latest/" gives "/a/latest/SHA2-256SUMS". An empty setting
    // becomes "/", which has no scheme and is refused below.
    if (!base.endsWith('/')) base += '/';
    const QUrl release(base);
    if (!release.isValid() || (release.scheme() != QLatin1String("https") && release.scheme() != QLatin1String("http")))
        throw AppError(QStringLiteral("The address of yt-dlp's release (ytdlpRelease) is no web address; %1.")
                           .arg(kNothingChanged));
    // The small files first: a release that fails its signature costs no zipapp.
    QCoro::Task<QByteArray> fetchSums = Fetch(release.resolved(QUrl(kSums)), kMaxSumsBytes, token, progress,
                                              QStringLiteral("Fetching the checksums"));
    const QByteArray sums = co_await fetchSums;
    QCoro::Task<QByteArray> fetchSignature = Fetch(release.resolved(QUrl(kSignature)), kMaxSumsBytes, token, progress,
                                                   QStringLiteral("Fetching the signature"));
    const QByteArray signature = co_await fetchSignature;
    progress(QStringLiteral("Checking the signature"), 0, 0);
    QCoro::Task<> check = CheckSignature(sums, signature, settings.ytdlpKeyring, token);
    co_await check;
    // Read only after the signature has passed; before that the list could say anything.
    const QByteArray expected = ChecksumFor(sums, kZipapp);
    if (expected.isEmpty())
        throw AppError(QStringLiteral("yt-dlp's signed checksums name no file yt-dlp; %1.").arg(kNothingChanged));
    QCoro::Task<QByteArray> fetchZipapp = Fetch(release.resolved(QUrl(kZipapp)), kMaxZipappBytes, token, progress,
                                                QStringLiteral("Fetching yt-dlp"));
    const QByteArray zipapp = co_await fetchZipapp;
    if (QCryptographicHash::hash(zipapp, QCryptographicHash::Sha256).toHex() != expected)
        throw AppError(QStringLiteral("The yt-dlp downloaded is not the one yt-dlp signed (damaged or tampered with); %1.")
                           .arg(kNothingChanged));

    progress(QStringLiteral("Installing"), 0, 0);
    const QString target = ManagedYtDlp();
    const QString folder = QFileInfo(target).path();
    // Also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("The folder %1 could not be made; %2.").arg(folder, kNothingChanged));
    // Written beside the old copy and renamed over it once it runs: one rename,
    // so the player never meets half a copy.
    // Closed for good before it runs: a file open for writing cannot be run.
    const QString part = folder + QStringLiteral("/yt-dlp.%1.part").arg(QRandomGenerator::global()->generate(), 0, 16);
    // Removes the partial file on every way out, exceptions and call-offs included, until the
    // rename has used it up.
    auto dropPart = qScopeGuard([part] { QFile::remove(part); });
    if (!WriteFile(part, zipapp))
        throw AppError(QStringLiteral("yt-dlp could not be written into %1 (is the disk full?); %2.").arg(folder, kNothingChanged));
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // The trial runs the very file that will be installed, and only after its checksum has
    // matched.
    QCoro::Task<ProcessEnd> tryIt = RunProcess(part, {QStringLiteral("--version")}, token, 60000);
    const ProcessEnd tried = co_await tryIt;
    // Comes before the result is judged, since a run killed by a call-off has status -1 and would
    // read as a yt-dlp that does not work. It is also the last point where a call-off counts:
    // nothing below waits.
    token->ThrowIfCanceled();
    const QString version = QString::fromUtf8(tried.out).trimmed();
    // Exit status 0 alone is not enough; what was printed must also compare as a version no older
    // than 2000.01.01.
    if (tried.status != 0 || YtDlpVersionOrder(version, QStringLiteral("2000.01.01")) < 0)
        throw AppError(QStringLiteral("The new yt-dlp does not run here (is python3 installed?); %1.").arg(kNothingChanged),
                       QString::fromUtf8(tried.err).trimmed());
    // The C function replaces an existing target, which QFile::rename refuses to do. Both paths
    // lie in one folder, so the file is not copied between file systems.
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
        throw AppError(QStringLiteral("yt-dlp could not be put in place in %1; %2.").arg(folder, kNothingChanged));
    dropPart.dismiss();
    // The warm helper loaded the old module; the next page starts it with the newest.
    YtDlpHelper::Instance().Restart();
    co_return version;
}

std::optional<int> RunYtDlpUpdateCommand(int argc, char** argv, const QString& programDir) {
    bool asked = false;
    // Looked for before any application object exists, so without the option the caller is free to
    // create its own.
    for (int i = 1; i < argc; ++i) asked = asked || qstrcmp(argv[i], "--update-ytdlp") == 0;
    if (!asked) return std::nullopt;
    QCoreApplication application(argc, argv);
    const ServiceSettings settings = ServiceSettings::Load(programDir);
    if (!settings.ytdlpUpdate) {
        std::fprintf(stderr, "TVRPlayer: updating yt-dlp is turned off here (ytdlpUpdate=0 in services.ini).\n");
        return 1;
    }
    // Stays 1 unless the update gets to its end, so each failure leaves the right exit code
    // without setting it.
    int code = 1;
    const CancelToken token = std::make_shared<RequestCancel>();
    // The coroutine uses these locals by reference. They live until exec() returns, and its quit()
    // comes after its last use of them.
    auto run = [&]() -> QCoro::Task<> {
        try {
            QCoro::Task<QString> update = UpdateYtDlp(settings, token, [](const QString&, qint64, qint64) {});
            const QString version = co_await update;
            std::printf("yt-dlp %s is installed in %s\n", qUtf8Printable(version), qUtf8Printable(ManagedYtDlp()));
            code = 0;
        } catch (const AppError& e) {
            std::fprintf(stderr, "TVRPlayer: %s\n", qUtf8Printable(e.Message()));
        } catch (const RequestCanceled&) {
        }
        QCoreApplication::quit();
    };
    // Started from inside the event loop: an address refused at once would otherwise call quit()
    // before exec(), where it has no effect, and the program would never end.
    QTimer::singleShot(0, &application, [&] { run(); });
    QCoreApplication::exec();
    return code;
}
