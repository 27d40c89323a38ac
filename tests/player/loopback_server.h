/*
 * Answers requests purely on Qt signals, so nothing is sent until the test lets events run. Bytes
 * from a connection gather in its own buffer until a blank line ends the headers, and then the
 * path is looked up among the bodies that Serve stored. Url gives the address to hand to the
 * player.
 */
#pragma once

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

// A small HTTP/1.1 file server on 127.0.0.1 for the player's tests: GET with
// byte ranges, 404 for unknown paths. It runs on the test's event loop.
class LoopbackServer : public QTcpServer {
public:
    LoopbackServer() {
        // Port 0 lets the system pick a free port; Url reads it back through serverPort().
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    void Serve(const QString& path, const QByteArray& body, const QByteArray& contentType = "video/x-flv") {
        files_.insert(path, body);
        types_.insert(path, contentType);
    }
    QString Url(const QString& path) const {
        return QString("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
    int requests = 0;

private:
    void Answer(QTcpSocket* socket) {
        QByteArray& pending = buffers_[socket];
        pending += socket->readAll();
        const qsizetype end = pending.indexOf("\r\n\r\n");
        // A request may arrive in pieces; the part so far stays in the buffer for the next
        // readyRead.
        if (end < 0) return;
        const QList<QByteArray> lines = pending.left(end).split('\n');
        pending.remove(0, end + 4);
        ++requests;
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        const QString path = QString::fromUtf8(request.value(1));
        qint64 from = 0;
        // For a 200-byte body, "Range: bytes=150-" gives from = 150, and the answer is 206 with
        // "bytes 150-199/200" and a length of 50.
        for (const QByteArray& line : lines) {
            if (line.toLower().startsWith("range: bytes="))
                from = line.mid(13).trimmed().split('-').value(0).toLongLong();
        }
        if (!files_.contains(path)) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        const QByteArray& body = files_[path];
        // A start of 0 passes even for an empty body, which is then answered with 200 and length
        // 0.
        if (from < 0 || (from > 0 && from >= body.size())) {
            socket->write("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        QByteArray head = from > 0 ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        head += "Content-Type: " + types_.value(path) + "\r\nAccept-Ranges: bytes\r\n";
        if (from > 0)
            head += "Content-Range: bytes " + QByteArray::number(from) + "-" +
                    QByteArray::number(body.size() - 1) + "/" + QByteArray::number(body.size()) +
                    "\r\n";
        head += "Content-Length: " + QByteArray::number(body.size() - from) + "\r\n\r\n";
        socket->write(head);
        socket->write(body.mid(from));
    }

    QHash<QString, QByteArray> files_;
    QHash<QString, QByteArray> types_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};
