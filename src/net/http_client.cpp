#include "net/http_client.h"

#include "platform/app_error.h"
#include "net/body_unpacker.h"
#include "platform/signal_awaiter.h"

#include <QCursor>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

// One answer of the server.
struct HttpClient::Hop {
    int status = 0;
    QByteArray reason;
    QByteArray location;
    QByteArray body;
    bool skipped = false;
    bool keepAlive = false;
    QByteArray etag;
    QByteArray lastModified;
};

namespace {

QString HostOf(const QUrl& url) {
    return url.port() == -1 ? url.host() : url.host() + ':' + QString::number(url.port());
}

QString MiB(qint64 bytes) {
    return QString::number(double(bytes) / (1024 * 1024), 'g', 3);
}

// Pages, feeds and scripts are text; video, audio, images and other binary bodies
// are not read on. An answer without a type is taken as text.
bool IsTextType(const QByteArray& contentType) {
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    if (type.isEmpty() || type.startsWith("text/")) return true;
    return type.endsWith("/xml") || type.endsWith("+xml") || type.endsWith("/json") ||
           type.endsWith("+json") || type.endsWith("javascript") ||
           type == "application/x-www-form-urlencoded";
}

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

using Kind = HttpFailed::Kind;

// The page as a sentence names it: host and path, cut short when long.
QString PageOf(const QUrl& url) {
    QString page = HostOf(url) + url.path(QUrl::FullyDecoded);
    if (page.size() > 80) page = page.left(77) + QStringLiteral("...");
    return page;
}

HttpFailed TimeoutError(const QUrl& url, int timeoutMs) {
    return HttpFailed(Kind::TimedOut, QStringLiteral("The server %1 did not answer within %2 seconds.")
                                          .arg(HostOf(url))
                                          .arg(QString::number(timeoutMs / 1000.0, 'g', 3)));
}

HttpFailed TooLargeError(const QUrl& url, qint64 cap) {
    return HttpFailed(Kind::TooLarge, QStringLiteral("The answer from %1 is larger than %2 MiB; it was not read.")
                                          .arg(HostOf(url), MiB(cap)));
}

// An error after the status line: the body that arrived is only part of the answer.
HttpFailed BrokenAnswerError(const QUrl& url, bool encoded) {
    if (encoded)
        return HttpFailed(Kind::Unpacking, QStringLiteral("The answer from %1 could not be unpacked.").arg(HostOf(url)));
    return HttpFailed(Kind::CutOff, QStringLiteral("The answer from %1 was cut off.").arg(HostOf(url)));
}

HttpFailed StatusError(const QUrl& url, int status, const QByteArray& reason) {
    if (status == 404 || status == 410)
        return HttpFailed(Kind::NotFound, QStringLiteral("The page %1 was not found (%2).").arg(PageOf(url)).arg(status));
    // Plain words for the statuses people meet; the server's own phrase is
    // whatever it chose to send.
    QString sentence;
    if (status == 401 || status == 407)
        sentence = QStringLiteral("The page %2 needs a sign-in (%3).");
    else if (status == 403)
        sentence = QStringLiteral("The server %1 refused access to the page %2 (%3).");
    else if (status == 429)
        sentence = QStringLiteral("The server %1 takes no more requests for now (%3).");
    else if (status >= 500)
        sentence = QStringLiteral("The server %1 failed to answer for the page %2 (%3).");
    else
        sentence = QStringLiteral("The server %1 answered %3 for the page %2.");
    const QString words = QString::fromLatin1(reason).trimmed();
    return HttpFailed(Kind::Status, sentence.arg(HostOf(url), PageOf(url)).arg(status), words);
}

// The toolkit's text goes to the detail only: the sentence stays plain.
HttpFailed NetworkError(const QUrl& url, QNetworkReply::NetworkError error, const QString& text) {
    const QString host = HostOf(url);
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return HttpFailed(Kind::Refused, QStringLiteral("%1 refused the connection.").arg(host), text);
    case QNetworkReply::HostNotFoundError:
        return HttpFailed(Kind::UnknownHost, QStringLiteral("No server named %1 could be found.").arg(url.host()), text);
    case QNetworkReply::RemoteHostClosedError:
        return HttpFailed(Kind::CutOff, QStringLiteral("The server %1 closed the connection unexpectedly.").arg(host),
                          text);
    case QNetworkReply::SslHandshakeFailedError:
        return HttpFailed(Kind::Tls, QStringLiteral("The secure connection to %1 could not be verified.").arg(host),
                          text);
    default:
        return HttpFailed(Kind::Other, QStringLiteral("The page %1 could not be fetched.").arg(PageOf(url)), text);
    }
}

// Shows the busy cursor for as long as a request runs.
class BusyCursor {
public:
    BusyCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (on_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor() {
        if (on_) QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool on_;
};

}  // namespace

// Tells a waiting request that what it waits for has happened.
class WaitEnd : public QObject {
    Q_OBJECT
signals:
    void ended();
};

HttpClient::HttpClient(QObject* parent) : QObject(parent), nam_(new QNetworkAccessManager(this)) {
    nam_->setProxy(QNetworkProxy::NoProxy);
    // Redirects are followed by hand so that each one can be announced and counted.
    nam_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() {
    *alive_ = false;
    // Every request still waiting ends now, before its replies go with the manager.
    for (const CancelToken& token : std::vector<CancelToken>(active_)) token->Cancel();
}

QCoro::Task<HttpClient::Answer> HttpClient::Get(QString address, CancelToken token, Request request) {
    return Run(std::move(address), Method::Get, std::move(token), std::move(request));
}

QCoro::Task<> HttpClient::Post(QString address, CancelToken token, Request request) {
    Disconnect();
    // Named, not a temporary inside the co_await: GCC 12 mishandles those.
    QCoro::Task<Answer> run = Run(std::move(address), Method::Post10, std::move(token), std::move(request));
    co_await run;
}

void HttpClient::Disconnect() {
    // Qt drops every connection at once; one that another request is still
    // reading from must stay.
    if (readingReplies_ > 0) return;
    nam_->clearConnectionCache();
    connected_ = false;
}

QCoro::Task<HttpClient::Answer> HttpClient::Run(QString address, Method method, CancelToken token, Request request) {
    QUrl url(address.trimmed());
    if (!IsWebAddress(url))
        throw HttpFailed(Kind::Other,
                         QStringLiteral("Cannot fetch \"%1\": only http and https addresses can be fetched.").arg(address));
    token->ThrowIfCanceled();

    active_.push_back(token);
    const auto done = qScopeGuard([this, token, alive = alive_] {
        // The client may be gone already when a request it called off unwinds.
        if (!*alive) return;
        if (const auto at = std::find(active_.begin(), active_.end(), token); at != active_.end()) active_.erase(at);
    });
    std::optional<BusyCursor> busy;
    if (request.userWaits) busy.emplace();
    // Only this request's own fields are read from here on: `this` may be gone
    // after any wait, and the token says so.
    const int maxRedirects = maxRedirects_;

    for (int redirects = 0;; ++redirects) {
        QCoro::Task<Hop> exchange = method == Method::Post10 ? ExchangeHttp10(url, token, request.maxBodyBytes)
                                                             : Exchange(url, token, request.maxBodyBytes, request);
        Hop hop = co_await exchange;
        token->ThrowIfCanceled();

        if (IsRedirect(hop.status) && !hop.location.isEmpty()) {
            if (redirects >= maxRedirects)
                throw HttpFailed(Kind::RedirectLoop,
                                 QStringLiteral("The page %1 redirects in a loop (more than %2 redirects).")
                                     .arg(PageOf(QUrl(address)))
                                     .arg(maxRedirects));
            const QUrl target = url.resolved(QUrl::fromEncoded(hop.location.trimmed()));
            // A server must not send us to a local file or another scheme.
            if (!IsWebAddress(target))
                throw HttpFailed(Kind::Other,
                                 QStringLiteral("The server %1 redirected to an address that cannot be fetched.")
                                     .arg(HostOf(url)),
                                 QString::fromLatin1(hop.location));
            if (request.onRedirect) {
                QCoro::Task<> announced = request.onRedirect(target.toString(QUrl::FullyEncoded));
                co_await announced;
                token->ThrowIfCanceled();
            }
            // Browsers turn a POST into a GET on these; so do we.
            if (hop.status == 301 || hop.status == 302 || hop.status == 303) method = Method::Get;
            url = target;
            continue;
        }
        if (hop.status == 304 && !request.headers.isEmpty()) {
            connected_ = hop.keepAlive;
            co_return Answer{{}, false, true, std::move(hop.etag), std::move(hop.lastModified)};
        }
        if (hop.status >= 400 || hop.status < 200) throw StatusError(url, hop.status, hop.reason);
        connected_ = hop.keepAlive;
        co_return Answer{std::move(hop.body), hop.skipped, false, std::move(hop.etag), std::move(hop.lastModified)};
    }
}

QCoro::Task<HttpClient::Hop> HttpClient::Exchange(QUrl url, CancelToken token, qint64 cap, const Request& asked) {
    QNetworkRequest request(url);
    for (const auto& [name, value] : asked.headers) request.setRawHeader(name, value);
    request.setRawHeader("Accept", kAccept);
    request.setRawHeader("User-Agent", kUserAgent);
    // Asked for by name, packed bodies reach us as they are: they are unpacked
    // below, a piece at a time and never past the cap.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs_);
    const int timeoutMs = timeoutMs_;

    QNetworkReply* reply = nam_->get(request);
    // Read a piece at a time: a large answer never sits whole in a buffer of the
    // toolkit before it reaches us.
    reply->setReadBufferSize(kReadPieceBytes);
    const auto letGo = qScopeGuard([reply = QPointer<QNetworkReply>(reply)] {
        // A reply that went with its manager has nothing left to let go of.
        if (!reply) return;
        reply->disconnect();
        reply->deleteLater();
    });
    ++readingReplies_;
    token->SetAbort([reply] { reply->abort(); });
    const auto stopWaiting = qScopeGuard([this, token, alive = alive_] {
        token->SetAbort({});
        if (*alive) --readingReplies_;
    });

    enum class Stop { None, TooLarge, NotText, Broken } stop = Stop::None;
    std::unique_ptr<BodyUnpacker> body;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        body = std::make_unique<BodyUnpacker>(reply->rawHeader("Content-Encoding"), cap);
        if (status < 200 || status >= 300) return;
        body->Expect(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        if (!IsTextType(reply->rawHeader("Content-Type"))) {
            stop = Stop::NotText;
            reply->abort();
        } else if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > cap) {
            stop = Stop::TooLarge;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (stop != Stop::None || !body) return;
        const BodyUnpacker::State state = body->Feed(reply->readAll());
        if (state == BodyUnpacker::State::Reading) return;
        // Unpacking past the cap is an answer that cannot be unpacked, not a
        // large page: stopping there bounds the work a small packed answer makes.
        stop = state == BodyUnpacker::State::TooLarge && !body->Packed() ? Stop::TooLarge : Stop::Broken;
        reply->abort();
    });
    if (!reply->isFinished()) {
        Emitted finished(reply, &QNetworkReply::finished);
        co_await finished;
    }
    // The wait may have ended because the client went away (the request was called off).
    token->ThrowIfCanceled();

    Hop hop;
    if (stop == Stop::TooLarge) throw TooLargeError(url, cap);
    hop.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    hop.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    if (stop == Stop::NotText) {
        hop.skipped = true;
        co_return hop;
    }
    if (stop == Stop::Broken) throw BrokenAnswerError(url, true);
    const auto error = reply->error();
    // Qt reports its own transfer time-out as a cancel; nobody else cancels here.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        throw TimeoutError(url, timeoutMs);
    if (hop.status == 0) throw NetworkError(url, error, reply->errorString());
    if (!body) body = std::make_unique<BodyUnpacker>(reply->rawHeader("Content-Encoding"), cap);
    // A status that arrived says nothing about the body after it: one cut short, or
    // a packed one that fails to unpack (or would unpack to far too much), is no
    // page. Error statuses have their own message further up.
    if (error != QNetworkReply::NoError && hop.status < 400)
        throw BrokenAnswerError(url, body->Packed() && error != QNetworkReply::RemoteHostClosedError);

    BodyUnpacker::State state = body->Feed(reply->readAll());
    if (state == BodyUnpacker::State::Reading) state = body->Finish();
    if (state == BodyUnpacker::State::TooLarge && !body->Packed()) throw TooLargeError(url, cap);
    if (state != BodyUnpacker::State::Reading && hop.status < 400) throw BrokenAnswerError(url, body->Packed());
    hop.body = body->TakeBody();
    hop.location = reply->rawHeader("Location");
    hop.etag = reply->rawHeader("ETag");
    hop.lastModified = reply->rawHeader("Last-Modified");
    hop.keepAlive = reply->rawHeader("Connection").toLower() != "close";
    co_return hop;
}

// Qt Network speaks HTTP/1.1 only; this one request goes out as HTTP/1.0 over a
// plain socket: one request per connection, the body ends when the server closes.
QCoro::Task<HttpClient::Hop> HttpClient::ExchangeHttp10(QUrl url, CancelToken token, qint64 maxBody) {
    const bool secure = url.scheme().toLower() == "https";
    // The request goes on inside the signal that ends its wait, so what sends
    // that signal is let go of only after the emission (deleteLater), and is
    // silenced first: nothing of it may reach this request once it has ended.
    auto* end = new WaitEnd;
    QTcpSocket* socket = secure ? new QSslSocket(end) : new QTcpSocket(end);
    auto* timer = new QTimer(end);
    const auto letGo = qScopeGuard([end, socket, timer] {
        timer->stop();
        timer->disconnect();
        socket->disconnect();
        end->deleteLater();
    });
    socket->setProxy(QNetworkProxy::NoProxy);
    const int timeoutMs = timeoutMs_;

    QByteArray path = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (path.isEmpty() || path[0] != '/') path.prepend('/');
    QByteArray request = "POST " + path + " HTTP/1.0\r\n";
    request += "Host: " + QUrl::toAce(url.host());
    if (url.port() != -1) request += ':' + QByteArray::number(url.port());
    request += "\r\nAccept: " + QByteArray(kAccept) + "\r\nUser-Agent: " + QByteArray(kUserAgent) +
               "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 0\r\n\r\n";

    QByteArray data;
    bool timedOut = false;
    bool tooLarge = false;
    const qint64 cap = maxBody + 64 * 1024;  // room for the head
    timer->setSingleShot(true);
    timer->setInterval(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, end, [&] {
        timedOut = true;
        emit end->ended();
    });
    auto send = [&] {
        socket->write(request);
        timer->start();
    };
    if (secure)
        QObject::connect(static_cast<QSslSocket*>(socket), &QSslSocket::encrypted, end, send);
    else
        QObject::connect(socket, &QTcpSocket::connected, end, send);
    QObject::connect(socket, &QTcpSocket::readyRead, end, [&] {
        data += socket->readAll();
        timer->start();
        if (data.size() > cap) {
            tooLarge = true;
            emit end->ended();
        }
    });
    QObject::connect(socket, &QTcpSocket::disconnected, end, &WaitEnd::ended);
    QObject::connect(socket, &QTcpSocket::errorOccurred, end, &WaitEnd::ended);
    token->SetAbort([end] { emit end->ended(); });
    const auto stopWaiting = qScopeGuard([token] { token->SetAbort({}); });

    const quint16 port = url.port(secure ? 443 : 80);
    if (secure)
        static_cast<QSslSocket*>(socket)->connectToHostEncrypted(url.host(), port);
    else
        socket->connectToHost(url.host(), port);
    timer->start();
    Emitted ended(end, &WaitEnd::ended);
    co_await ended;
    timer->stop();
    socket->disconnect(end);
    token->ThrowIfCanceled();
    data += socket->readAll();

    Hop hop;
    if (tooLarge) throw TooLargeError(url, maxBody);
    if (timedOut) throw TimeoutError(url, timeoutMs);
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0 || !data.startsWith("HTTP/")) {
        switch (socket->error()) {
        case QAbstractSocket::ConnectionRefusedError:
            throw NetworkError(url, QNetworkReply::ConnectionRefusedError, socket->errorString());
        case QAbstractSocket::HostNotFoundError:
            throw NetworkError(url, QNetworkReply::HostNotFoundError, socket->errorString());
        case QAbstractSocket::SslHandshakeFailedError:
            throw NetworkError(url, QNetworkReply::SslHandshakeFailedError, socket->errorString());
        default:
            throw NetworkError(url, QNetworkReply::RemoteHostClosedError, socket->errorString());
        }
    }
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    hop.status = statusLine.value(1).toInt();
    hop.reason = QString::fromLatin1(lines.first().trimmed()).section(' ', 2).toLatin1();
    qint64 declaredLength = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (name == "location") hop.location = line.mid(colon + 1).trimmed();
        if (name == "content-type" && !IsTextType(line.mid(colon + 1))) hop.skipped = true;
        if (name == "content-length") declaredLength = line.mid(colon + 1).trimmed().toLongLong();
    }
    if (!hop.skipped) hop.body = data.mid(headEnd + 4);
    if (!hop.skipped && declaredLength >= 0 && hop.body.size() < declaredLength) throw BrokenAnswerError(url, false);
    if (hop.body.size() > maxBody) throw TooLargeError(url, maxBody);
    co_return hop;
}

#include "http_client.moc"
