/*
 * Fetches text over http and https while the caller waits. Get and Post both enter Run, which
 * makes one exchange per hop, follows redirects and turns bad statuses into AppError; Exchange
 * uses Qt's network manager, ExchangeHttp10 a bare socket, and both hand back a Hop. Each waits in
 * a local event loop, so other events, and further requests, can run in the meantime. That is why
 * active_ lists the requests under way: CancelActive and Disconnect look through it, and a
 * canceled request leaves Run as RequestCanceled.
 */
#include "platform/http_client.h"

#include "platform/app_error.h"

#include <QEventLoop>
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

// One request in progress, from the first hop to the last redirect.
struct HttpClient::Active {
    // Stays set for the rest of the request, so a cancel that arrives between two hops is not
    // lost.
    bool canceled = false;
    // Set only while a hop waits in its loop; a QPointer turns null by itself if the object is
    // destroyed.
    QPointer<QNetworkReply> reply;
    QPointer<QTcpSocket> socket;
};

// One answer of the server.
struct HttpClient::Hop {
    // 0 means that no usable status line arrived.
    int status = 0;
    QByteArray reason;
    QByteArray location;
    QByteArray body;
    // The body was not text and is left empty; Run reports this through lastBodySkipped_, not as
    // an error.
    bool skipped = false;
    bool keepAlive = false;
};

namespace {

QString HostOf(const QUrl& url) {
    return url.port() == -1 ? url.host() : url.host() + ':' + QString::number(url.port());
}

QString MiB(qint64 bytes) {
    // Three significant digits: 1572864 bytes read as "1.5".
    return QString::number(double(bytes) / (1024 * 1024), 'g', 3);
}

// Pages, feeds and scripts are text; video, audio, images and other binary bodies
// are not read on. An answer without a type is taken as text.
bool IsTextType(const QByteArray& contentType) {
    // Parameters go and case is levelled: "Text/HTML; charset=utf-8" is compared as "text/html".
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    if (type.isEmpty() || type.startsWith("text/")) return true;
    return type.endsWith("/xml") || type.endsWith("+xml") || type.endsWith("/json") ||
           type.endsWith("+json") || type.endsWith("javascript") ||
           type == "application/x-www-form-urlencoded";
}

bool IsRedirect(int status) {
    // Other 3xx codes, such as 304, are not followed; Run returns their body like that of a 200.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

AppError TimeoutError(const QUrl& url, int timeoutMs) {
    // Whole seconds show no decimals: 30000 ms gives "30", 1500 ms gives "1.5".
    return AppError(QStringLiteral("The server %1 did not answer within %2 seconds.")
                        .arg(HostOf(url))
                        .arg(QString::number(timeoutMs / 1000.0, 'g', 3)));
}

AppError TooLargeError(const QUrl& url, qint64 cap) {
    return AppError(QStringLiteral("The answer from %1 is larger than %2 MiB; it was not read.")
                        .arg(HostOf(url), MiB(cap)));
}

// An error after the status line: the body that arrived is only part of the answer.
AppError BrokenAnswerError(const QUrl& url, bool encoded) {
    return AppError(encoded ? QStringLiteral("The answer from %1 could not be unpacked.").arg(HostOf(url))
                            : QStringLiteral("The answer from %1 was cut off.").arg(HostOf(url)));
}

AppError NetworkError(const QUrl& url, QNetworkReply::NetworkError error, const QString& text) {
    const QString host = HostOf(url);
    // ExchangeHttp10 translates its socket errors into these codes, so both ways of fetching share
    // the same sentences.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return AppError(QStringLiteral("Could not connect to %1: the connection was refused.").arg(host));
    case QNetworkReply::HostNotFoundError:
        return AppError(QStringLiteral("Could not find the server %1.").arg(host));
    case QNetworkReply::RemoteHostClosedError:
        return AppError(QStringLiteral("The server %1 closed the connection unexpectedly.").arg(host));
    case QNetworkReply::SslHandshakeFailedError:
        return AppError(QStringLiteral("The secure connection to %1 could not be verified: %2").arg(host, text));
    default:
        return AppError(QStringLiteral("Could not fetch %1: %2").arg(url.toDisplayString(), text));
    }
}

// Shows the busy cursor for as long as a request runs.
class BusyCursor {
public:
    // Without a GUI application there is no cursor to set. The answer is kept so that the
    // destructor restores exactly what was set; Qt stacks override cursors, so nested requests
    // each undo their own.
    BusyCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (on_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor() {
        if (on_) QGuiApplication::restoreOverrideCursor();
    }

private:
    bool on_;
};

}  // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent), nam_(new QNetworkAccessManager(this)) {
    nam_->setProxy(QNetworkProxy::NoProxy);
    // Redirects are followed by hand so that each one can be announced and counted.
    nam_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() = default;

QByteArray HttpClient::Get(const QString& address) {
    return Run(address, Method::Get);
}

void HttpClient::Post(const QString& address) {
    // Idle connections are dropped before the request. The answer's body is discarded, but
    // failures still throw.
    Disconnect();
    Run(address, Method::Post10);
}

void HttpClient::Disconnect() {
    // Qt drops every connection at once; one that a request further up the stack
    // is still reading from must stay.
    for (const Active* a : active_)
        if (a->reply) return;
    nam_->clearConnectionCache();
    connected_ = false;
}

void HttpClient::CancelActive() {
    // The flag goes up before the abort, so the request finds it when its loop ends. Aborting only
    // ends that loop; Run takes its entry out later, when control is back in it, so the list does
    // not change during this walk.
    for (Active* a : active_) {
        a->canceled = true;
        if (a->reply) a->reply->abort();
        if (a->socket) a->socket->abort();
    }
}

QByteArray HttpClient::Run(const QString& address, Method method) {
    QUrl url(address.trimmed());
    if (!IsWebAddress(url))
        throw AppError(QStringLiteral("Cannot fetch \"%1\": only http and https addresses can be fetched.")
                           .arg(address));

    // The record lives in this stack frame. Pop takes its pointer out of active_ however the call
    // ends, exceptions included; otherwise CancelActive would write to a dead frame.
    Active active;
    active_.push_back(&active);
    struct Pop {
        std::vector<Active*>& list;
        Active* a;
        ~Pop() { list.erase(std::find(list.begin(), list.end(), a)); }
    } pop{active_, &active};
    BusyCursor busy;

    // With maxRedirects_ at 5, five redirects are followed and the sixth throws.
    for (int redirects = 0;; ++redirects) {
        Hop hop = method == Method::Post10 ? ExchangeHttp10(url, active) : Exchange(url, method, active);
        // Must come before the status is judged: a canceled hop comes back with status 0, which
        // would read as a bad answer from the server.
        if (active.canceled) throw RequestCanceled();

        if (IsRedirect(hop.status) && !hop.location.isEmpty()) {
            if (redirects >= maxRedirects_)
                throw AppError(QStringLiteral("Too many redirects (more than %1) while fetching %2.")
                                   .arg(maxRedirects_)
                                   .arg(address));
            const QUrl target = url.resolved(QUrl::fromEncoded(hop.location.trimmed()));
            // A server must not send us to a local file or another scheme.
            if (!IsWebAddress(target))
                throw AppError(QStringLiteral("The server %1 redirected to an address that cannot be fetched: %2")
                                   .arg(HostOf(url), QString::fromLatin1(hop.location)));
            // responseLocation_ names the target only while the handler runs; Restore puts the
            // former value back even if the handler throws.
            if (OnRedirect) {
                const QString previous = responseLocation_;
                responseLocation_ = target.toString(QUrl::FullyEncoded);
                struct Restore {
                    QString& field;
                    QString value;
                    ~Restore() { field = value; }
                } restore{responseLocation_, previous};
                OnRedirect(responseLocation_);
            }
            // The handler may have canceled the request. No reply or socket is open at this point,
            // so the flag is the only sign of it.
            if (active.canceled) throw RequestCanceled();
            // Browsers turn a POST into a GET on these; so do we.
            if (hop.status == 301 || hop.status == 302 || hop.status == 303) method = Method::Get;
            // After a 307 or 308 the method is unchanged, so a Post10 is posted again to the new
            // address.
            url = target;
            continue;
        }
        // A redirect status without a Location also gets here and passes as an ordinary answer.
        if (hop.status >= 400 || hop.status < 200)
            throw AppError(QStringLiteral("The server %1 answered %2 %3 for %4")
                               .arg(HostOf(url))
                               .arg(hop.status)
                               .arg(QString::fromLatin1(hop.reason).trimmed(), url.toDisplayString()));
        // Set only on success; a request that throws leaves both values as they were.
        lastBodySkipped_ = hop.skipped;
        connected_ = hop.keepAlive;
        return hop.body;
    }
}

HttpClient::Hop HttpClient::Exchange(const QUrl& url, Method method, Active& active) {
    QNetworkRequest request(url);
    request.setRawHeader("Accept", kAccept);
    request.setRawHeader("User-Agent", kUserAgent);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Limits the silence between bytes, not the whole transfer.
    request.setTransferTimeout(timeoutMs_);

    QNetworkReply* reply;
    if (method == Method::Get) {
        reply = nam_->get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        reply = nam_->post(request, QByteArray());
    }
    // The reply is left to the event loop to delete, also when this call throws; disconnect()
    // keeps it quiet until then.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) {
        r->disconnect();
        r->deleteLater();
    });
    active.reply = reply;

    // Aborting gives the reply the same error as a time-out does; this records which aborts were
    // made here, and why.
    enum class Stop { None, TooLarge, NotText } stop = Stop::None;
    Hop hop;
    const qint64 cap = maxBodyBytes_;
    QEventLoop loop;
    // The headers are judged before the body is read on. Only 2xx answers are: redirects and
    // errors go on to Run whatever their type. A missing Content-Length reads as 0 and passes,
    // leaving the limit to the count in readyRead.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status >= 300) return;
        if (!IsTextType(reply->rawHeader("Content-Type"))) {
            stop = Stop::NotText;
            reply->abort();
        } else if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > cap) {
            stop = Stop::TooLarge;
            reply->abort();
        }
    });
    // Counts what really arrives, after Qt has unpacked it, so the cap holds without a
    // Content-Length too.
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (stop != Stop::None) return;
        hop.body += reply->readAll();
        if (hop.body.size() > cap) {
            stop = Stop::TooLarge;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that is already finished will not signal again, and the loop would wait for good.
    if (!reply->isFinished()) loop.exec();
    active.reply = nullptr;

    // The loop also ends when the application quits under it.
    if (!reply->isFinished()) {
        active.canceled = true;
        reply->abort();
    }
    // Cancel comes first, since its abort also leaves an error on the reply that would read as a
    // time-out.
    if (active.canceled) return hop;
    if (stop == Stop::TooLarge) throw TooLargeError(url, cap);

    hop.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    hop.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    // The 2xx status is kept, so Run accepts the answer with an empty body; keepAlive stays false
    // because the connection was aborted.
    if (stop == Stop::NotText) {
        hop.body.clear();
        hop.skipped = true;
        return hop;
    }
    const auto error = reply->error();
    // Qt reports its own transfer time-out as a cancel; nobody else cancels here.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        throw TimeoutError(url, timeoutMs_);
    // Without a status the failure came before any answer: lookup, connection or TLS.
    if (hop.status == 0) throw NetworkError(url, error, reply->errorString());
    // A status that arrived says nothing about the body after it: one cut short, or
    // a packed one that fails to unpack (or would unpack to far too much), is no
    // page. Error statuses have their own message further up.
    if (error != QNetworkReply::NoError && hop.status < 400) {
        // A packed body that ends because the server closed counts as cut off; with other errors
        // it counts as impossible to unpack.
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        const bool encoded = !encoding.isEmpty() && encoding != "identity";
        throw BrokenAnswerError(url, encoded && error != QNetworkReply::RemoteHostClosedError);
    }

    // Takes what came in after the last readyRead, hence the second look at the cap.
    hop.body += reply->readAll();
    if (hop.body.size() > cap) throw TooLargeError(url, cap);
    hop.location = reply->rawHeader("Location");
    // HTTP/1.1 keeps connections open unless told otherwise, so a missing header counts as
    // keep-alive.
    hop.keepAlive = reply->rawHeader("Connection").toLower() != "close";
    return hop;
}

// Qt Network speaks HTTP/1.1 only; this one request goes out as HTTP/1.0 over a
// plain socket: one request per connection, the body ends when the server closes.
HttpClient::Hop HttpClient::ExchangeHttp10(const QUrl& url, Active& active) {
    const bool secure = url.scheme().toLower() == "https";
    std::unique_ptr<QTcpSocket> socket(secure ? new QSslSocket : new QTcpSocket);
    socket->setProxy(QNetworkProxy::NoProxy);
    active.socket = socket.get();

    QByteArray path = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (path.isEmpty() || path[0] != '/') path.prepend('/');
    QByteArray request = "POST " + path + " HTTP/1.0\r\n";
    // International host names go out in their ASCII form, and the port only when the address
    // names one.
    request += "Host: " + QUrl::toAce(url.host());
    if (url.port() != -1) request += ':' + QByteArray::number(url.port());
    request += "\r\nAccept: " + QByteArray(kAccept) + "\r\nUser-Agent: " + QByteArray(kUserAgent) +
               "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 0\r\n\r\n";

    QByteArray data;
    bool timedOut = false;
    bool tooLarge = false;
    const qint64 cap = maxBodyBytes_ + 64 * 1024;  // room for the head
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(timeoutMs_);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // Runs once the connection is ready, for https only after the TLS handshake; the wait for the
    // answer then gets a full time-out of its own.
    auto send = [&] {
        socket->write(request);
        timer.start();
    };
    if (secure)
        QObject::connect(static_cast<QSslSocket*>(socket.get()), &QSslSocket::encrypted, &loop, send);
    else
        QObject::connect(socket.get(), &QTcpSocket::connected, &loop, send);
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &loop, [&] {
        data += socket->readAll();
        // Each piece restarts the clock, so a long answer may take longer than timeoutMs_ as long
        // as it keeps coming.
        timer.start();
        if (data.size() > cap) {
            tooLarge = true;
            loop.quit();
        }
    });
    // The server's closing is the normal end of the body here, so neither signal is taken as a
    // failure by itself; the data decides below.
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);

    const quint16 port = url.port(secure ? 443 : 80);
    if (secure)
        static_cast<QSslSocket*>(socket.get())->connectToHostEncrypted(url.host(), port);
    else
        socket->connectToHost(url.host(), port);
    // This first run covers lookup, connecting and handshake.
    timer.start();
    loop.exec();
    active.socket = nullptr;
    data += socket->readAll();

    Hop hop;
    if (active.canceled) return hop;
    if (tooLarge) throw TooLargeError(url, maxBodyBytes_);
    if (timedOut) throw TimeoutError(url, timeoutMs_);

    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    // Without a complete HTTP head the socket's error picks the sentence; anything unlisted is
    // told as an unexpected close.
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
    // Lines still end in a carriage return, which the trimming removes. "HTTP/1.1 404 Not Found"
    // gives status 404 and reason "Not Found"; a missing number gives 0, which Run refuses.
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    hop.status = statusLine.value(1).toInt();
    hop.reason = QString::fromLatin1(lines.first().trimmed()).section(' ', 2).toLatin1();
    // -1 means that no length was declared, and the check for a cut-off body is then left out.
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
    // A close can also come too early: with 100 bytes declared and 60 received, the answer is
    // refused.
    if (!hop.skipped && declaredLength >= 0 && hop.body.size() < declaredLength) throw BrokenAnswerError(url, false);
    // The loop's cap had room for the head; here the body alone is measured.
    if (hop.body.size() > maxBodyBytes_) throw TooLargeError(url, maxBodyBytes_);
    return hop;
}
