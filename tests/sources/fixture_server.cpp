/*
 * Answers HTTP requests on a loopback port from a table of handlers, inside the event loop of the
 * thread that owns it, so a test must keep that loop turning to get an answer. Bytes collect in a
 * buffer per socket until a whole request is there; the request is then recorded, looked up by its
 * exact target and answered, held back or left hanging. Held answers wait in a list until Release
 * sends them. Routes may be replaced between requests, since the lookup happens anew for each one.
 */
#include "fixture_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <utility>

namespace {

// Statuses without an entry, such as 304, go out with the word "Status"; the number is what
// carries the meaning.
QByteArray Reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

// Port 0 lets the system choose a free port, so servers in parallel tests do not collide;
// Authority reads the chosen one back.
FixtureServer::FixtureServer() : server_(new QTcpServer(this)) {
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, hence the loop.
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // The buffer goes together with its socket, so a later socket at the same address
                // starts empty.
                buffers_.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

FixtureServer::~FixtureServer() = default;

QString FixtureServer::Authority() const {
    return QStringLiteral("127.0.0.1:%1").arg(server_->serverPort());
}

QString FixtureServer::Url(const QString& target) const {
    return "http://" + Authority() + target;
}

// Wraps the fixed answer in a handler, so Serve knows only one kind of route. A second call for
// the same target replaces the first.
void FixtureServer::Route(const QByteArray& target, Response response) {
    routes_[target] = [response](const Request&) { return response; };
}

void FixtureServer::Route(const QByteArray& target, Handler handler) {
    routes_[target] = std::move(handler);
}

// Binds a port to learn a free number, then gives it up, so that a connection to it is refused.
quint16 FixtureServer::ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void FixtureServer::Serve(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    // One read may bring several requests, or only part of one. An incomplete request stays in the
    // buffer and is parsed again from its start at the next read.
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) return;
        Request request;
        // Splitting at the line feed leaves a carriage return on each line, which the trimming
        // below removes.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        request.version = first.value(2);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line after the head: with headEnd 40 and a length of 10, 54 bytes are
        // needed.
        if (buffer.size() < headEnd + 4 + length) return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        // Recorded before the answer is chosen, so hanging and held requests are counted too.
        requests_.push_back(request);

        const auto route = routes_.constFind(request.target);
        Response response;
        if (route != routes_.cend()) {
            response = (*route)(request);
        } else {
            response.status = 404;
            response.body = "<html>not here</html>";
        }
        if (response.hang) return;

        // Without a true length the client can find the end of the body only by the connection
        // closing.
        const bool close = request.version == "HTTP/1.0" || request.headers.value("connection") == "close" ||
                           response.omitLength || response.claimedLength >= 0;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + Reason(response.status) + "\r\n";
        if (!response.contentType.isEmpty()) out += "Content-Type: " + response.contentType + "\r\n";
        if (!response.location.isEmpty()) out += "Location: " + response.location + "\r\n";
        if (!response.contentEncoding.isEmpty()) out += "Content-Encoding: " + response.contentEncoding + "\r\n";
        out += response.extraHeaders;
        if (!response.omitLength)
            out += "Content-Length: " +
                   QByteArray::number(response.claimedLength >= 0 ? response.claimedLength : response.body.size()) + "\r\n";
        if (close) out += "Connection: close\r\n";
        out += "\r\n" + response.body;
        // The answer is complete at this point; changing the route later does not alter it.
        if (response.held) {
            held_.push_back({socket, out, close});
            return;
        }
        socket->write(out);
        if (close) {
            socket->disconnectFromHost();
            // Disconnecting may drop the buffer this function still refers to, so nothing may
            // touch it afterwards.
            return;
        }
    }
}

void FixtureServer::Release() {
    // The list is emptied before anything is written, so HeldCount is 0 at once and answers held
    // from now on wait for the next Release. A client that has left shows as a null pointer.
    for (const Held& h : std::exchange(held_, {})) {
        if (!h.socket) continue;
        h.socket->write(h.out);
        if (h.close) h.socket->disconnectFromHost();
    }
}
