#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <vector>

class QNetworkAccessManager;

// Raised when a request was called off because a later one took its place (or the
// program is closing). It is not a failure: whoever started the request drops it
// without a message.
class RequestCanceled : public std::exception {
public:
    const char* what() const noexcept override { return "request canceled"; }
};

// The program's one HTTP client, shared by the resolvers, the update check and the
// options window. Calls block their caller until the answer is in, but run a local
// event loop meanwhile so the windows keep painting (with a busy cursor).
//
// Every failure raises AppError with a message fit for the user: no connection,
// unknown host, time-out, an error status, too many redirects, an oversized body,
// a body cut short or one that cannot be unpacked (no part of a body is returned).
// Each request has a transfer time-out (no data for that long), a body-size cap and
// a redirect limit; TLS certificates are verified; no proxy is used.
class HttpClient : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kAccept = "text/html, */*";
    // Two product tokens run together: that is what the sites have always seen from us.
    static constexpr const char* kUserAgent =
        "Mozilla/3.0Mozilla/4.0 (compatible; MSIE 6.0; MSN 2.5; Windows 98)";
    static constexpr int kDefaultTimeoutMs = 20000;
    static constexpr qint64 kDefaultMaxBodyBytes = 8 * 1024 * 1024;
    static constexpr int kDefaultMaxRedirects = 10;

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // GET, following redirects; the body of the final answer. A body that is not
    // text (video, audio, binary) is not read: the result is empty and
    // LastBodySkipped() tells so.
    QByteArray Get(const QString& address);
    // POST with no fields, spoken as HTTP/1.0; an open connection is closed first.
    // Redirects are followed as for Get; the body is thrown away.
    void Post(const QString& address);

    // Keep-alive connections the client holds.
    bool Connected() const { return connected_; }
    void Disconnect();

    // Calls off every request in progress; each raises RequestCanceled in its caller.
    void CancelActive();
    bool Busy() const { return !active_.empty(); }

    // The target of the redirect being followed; valid inside OnRedirect.
    const QString& ResponseLocation() const { return responseLocation_; }
    bool LastBodySkipped() const { return lastBodySkipped_; }

    // Called for each redirect met, before it is followed. The handler may make
    // requests of its own on this client; the request that met the redirect goes on
    // following it afterwards.
    std::function<void(const QString& target)> OnRedirect;

    void SetTimeout(int ms) { timeoutMs_ = ms; }
    int Timeout() const { return timeoutMs_; }
    void SetMaxBodyBytes(qint64 bytes) { maxBodyBytes_ = bytes; }
    qint64 MaxBodyBytes() const { return maxBodyBytes_; }
    void SetMaxRedirects(int count) { maxRedirects_ = count; }

private:
    struct Active;
    struct Hop;
    enum class Method { Get, Post, Post10 };

    QByteArray Run(const QString& address, Method method);
    Hop Exchange(const QUrl& url, Method method, Active& active);
    Hop ExchangeHttp10(const QUrl& url, Active& active);

    QNetworkAccessManager* nam_;
    std::vector<Active*> active_;
    QString responseLocation_;
    bool lastBodySkipped_ = false;
    bool connected_ = false;
    int timeoutMs_ = kDefaultTimeoutMs;
    qint64 maxBodyBytes_ = kDefaultMaxBodyBytes;
    int maxRedirects_ = kDefaultMaxRedirects;
};
