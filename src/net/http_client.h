#pragma once

#include "platform/app_error.h"
#include "platform/request_slot.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QList>
#include <utility>
#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;

// What one request may take, and who hears of its redirects.
struct HttpRequest {
    static constexpr qint64 kDefaultMaxBodyBytes = 8 * 1024 * 1024;
    qint64 maxBodyBytes = kDefaultMaxBodyBytes;
    // Awaited at each redirect, with its target, before the redirect is followed.
    std::function<QCoro::Task<>(const QString& target)> onRedirect = {};
    // Someone waits for the answer: the busy cursor shows while it runs. What
    // the program asks on its own (the update check) leaves the cursor alone.
    bool userWaits = true;
    // Extra request headers (a conditional request's If-None-Match, say).
    QList<std::pair<QByteArray, QByteArray>> headers = {};
};

// A request that failed, and how. The sentence names the host in plain words;
// the toolkit's own text, when there is one, is kept apart in Detail() (for
// stderr), never in the sentence.
class HttpFailed : public AppError {
public:
    enum class Kind {
        NotFound,      // 404 or 410
        Refused,       // nobody listens there
        UnknownHost,   // the name does not resolve
        Tls,           // the secure connection failed
        RedirectLoop,  // too many redirects
        TooLarge,      // the body passes its cap
        Unpacking,     // a packed body that does not unpack (or would unpack past the cap)
        Status,        // another error status (401, 403, 429, 5xx...)
        TimedOut,
        CutOff,        // the body ended early, or the connection dropped
        Other,
    };
    HttpFailed(Kind kind, QString sentence, QString detail = {})
        : AppError(std::move(sentence)), kind_(kind), detail_(std::move(detail)) {}
    Kind Why() const { return kind_; }
    const QString& Detail() const { return detail_; }
    // The page is out of reach for any reader: no other program asking the
    // same server would fare better. Statuses a site may give a browser and
    // not another reader (401, 403, 429, 5xx), time-outs and cut-off bodies
    // are not final.
    bool Final() const {
        return kind_ == Kind::NotFound || kind_ == Kind::Refused || kind_ == Kind::UnknownHost || kind_ == Kind::Tls ||
               kind_ == Kind::RedirectLoop || kind_ == Kind::TooLarge || kind_ == Kind::Unpacking;
    }

private:
    Kind kind_;
    QString detail_;
};

struct HttpAnswer {
    QByteArray body;
    // The body was not text (video, audio, binary) and was not read.
    bool skipped = false;
    // A conditional request was answered 304: the body is empty, what the asker
    // has is current.
    bool notModified = false;
    // The validators of the answer, for the next conditional request.
    QByteArray etag = {};
    QByteArray lastModified = {};
};

// The program's one HTTP client, shared by the resolvers, the update check and the
// options window. Every request is a coroutine: the window keeps running while it
// waits, and the asker's CancelToken calls it off (the wait ends at once and the
// request raises RequestCanceled).
//
// Every failure raises HttpFailed with a message fit for the user: no connection,
// unknown host, time-out, an error status, too many redirects, an oversized body,
// a body cut short or one that cannot be unpacked (no part of a body is returned).
// Each request has a transfer time-out (no data for that long), a body-size cap and
// a redirect limit; TLS certificates are verified; no proxy is used. Packed bodies
// are unpacked here, a piece at a time, and never past the request's cap.
class HttpClient : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kAccept = "text/html, */*";
    // Two product tokens run together: that is what the sites have always seen from us.
    static constexpr const char* kUserAgent =
        "Mozilla/3.0Mozilla/4.0 (compatible; MSIE 6.0; MSN 2.5; Windows 98)";
    static constexpr int kDefaultTimeoutMs = 20000;
    static constexpr qint64 kDefaultMaxBodyBytes = HttpRequest::kDefaultMaxBodyBytes;
    static constexpr int kDefaultMaxRedirects = 10;
    static constexpr qint64 kReadPieceBytes = 256 * 1024;

    using Request = HttpRequest;
    using Answer = HttpAnswer;

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // GET, following redirects; the body of the final answer.
    QCoro::Task<Answer> Get(QString address, CancelToken token, Request request = {});
    // POST with no fields, spoken as HTTP/1.0; an open connection is closed first.
    // Redirects are followed as for Get; the body is thrown away.
    QCoro::Task<> Post(QString address, CancelToken token, Request request = {});

    // Keep-alive connections the client holds.
    bool Connected() const { return connected_; }
    void Disconnect();
    bool Busy() const { return !active_.empty(); }

    void SetTimeout(int ms) { timeoutMs_ = ms; }
    int Timeout() const { return timeoutMs_; }
    void SetMaxRedirects(int count) { maxRedirects_ = count; }

private:
    struct Hop;
    enum class Method { Get, Post10 };

    QCoro::Task<Answer> Run(QString address, Method method, CancelToken token, Request request);
    QCoro::Task<Hop> Exchange(QUrl url, CancelToken token, qint64 cap, const Request& request);
    QCoro::Task<Hop> ExchangeHttp10(QUrl url, CancelToken token, qint64 cap);

    QNetworkAccessManager* nam_;
    // The requests in progress; the client going calls them off.
    std::vector<CancelToken> active_;
    // Replies being read now, whose connections must stay.
    int readingReplies_ = 0;
    // Read by requests that unwind after the client went.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool connected_ = false;
    int timeoutMs_ = kDefaultTimeoutMs;
    int maxRedirects_ = kDefaultMaxRedirects;
};
