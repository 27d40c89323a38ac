#pragma once

// A loopback server for one clip, on a thread of its own, so that work blocking
// the main thread (a bare libmpv client, a child process) never starves it.
#include "loopback_server.h"

#include <QObject>
#include <QThread>

class ThreadedClipServer {
public:
    explicit ThreadedClipServer(const QByteArray& clip) {
        thread_.start();
        anchor_.moveToThread(&thread_);
        QMetaObject::invokeMethod(&anchor_, [this, clip] {
            server_ = new LoopbackServer;
            server_->Serve("/clip.flv", clip);
        }, Qt::BlockingQueuedConnection);
    }
    ~ThreadedClipServer() {
        QMetaObject::invokeMethod(&anchor_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    QString Url() const { return server_->Url("/clip.flv"); }

private:
    QThread thread_;
    QObject anchor_;
    LoopbackServer* server_ = nullptr;
};
