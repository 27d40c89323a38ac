#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QTcpServer;
class QTcpSocket;

// A small HTTP server on 127.0.0.1 for tests: fixed answers per path (and query),
// every request recorded.
class FixtureServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target;   // path and query as sent
        QByteArray version;  // "HTTP/1.1"
        QHash<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray contentType = "text/html";
        QByteArray body{};
        QByteArray location{};
        bool hang = false;        // read the request, never answer
        bool held = false;        // answer only once the test calls Release()
        bool omitLength = false;  // no Content-Length: the body ends when the server closes
        qint64 claimedLength = -1;  // a Content-Length other than the body's; the server closes after the body
        QByteArray contentEncoding{};
        QByteArray extraHeaders{};  // whole lines, each ending "\r\n" (ETag, Last-Modified)
    };
    using Handler = std::function<Response(const Request&)>;

    FixtureServer();
    ~FixtureServer() override;

    QString Url(const QString& target = QString()) const;  // "http://127.0.0.1:<port>" + target
    QString Authority() const;                              // "127.0.0.1:<port>"
    void Route(const QByteArray& target, Response response);
    void Route(const QByteArray& target, Handler handler);
    const std::vector<Request>& Requests() const { return requests_; }
    // Sends the answers held so far.
    void Release();
    int HeldCount() const { return int(held_.size()); }

    // A loopback port nobody listens on.
    static quint16 ClosedPort();

private:
    void Serve(QTcpSocket* socket);

    QTcpServer* server_;
    QHash<QByteArray, Handler> routes_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    std::vector<Request> requests_;
    struct Held {
        QPointer<QTcpSocket> socket;
        QByteArray out;
        bool close;
    };
    std::vector<Held> held_;
};
