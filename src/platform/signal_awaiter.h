#pragma once

#include "platform/request_slot.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <coroutine>

// How a coroutine waiting for a signal goes on once the signal comes.
enum class Resume {
    // Inside the emission, before it returns: whoever emits it (an aborted
    // reply, say) knows the waiting coroutine has gone on. A cancel relies on
    // this to unwind a request before the one who cancels goes on.
    InEmission,
    // From the event loop, after the emission: for a sender the coroutine then
    // deletes (a process that ended), which must not go inside its own signal.
    Queued,
};

// `Emitted next(sender, &Sender::signal); co_await next;` waits for the next
// emission of a signal.
//
// A sender destroyed before the signal ends the wait with RequestCanceled:
// nothing is left connected to it, and the coroutine unwinds (inside the
// sender's `destroyed` with Resume::InEmission, from the event loop when
// queued) instead of hanging on for ever. After such a wait the coroutine must
// not touch the sender again.
//
// QCoro's own signal awaiter is not used: it always goes on from the event loop
// and never ends a wait whose sender is gone, and cancels need both.
template <typename Sender, typename Signal>
class Emitted {
public:
    // Copied before it waits (GCC keeps its own copy of a named awaiter); the
    // connections are made on the copy that waits, and point at it.
    Emitted(Sender* sender, Signal signal, Resume resume = Resume::InEmission)
        : sender_(sender), signal_(signal), resume_(resume) {}
    ~Emitted() { Disconnect(); }

    // A sender gone already ends the wait at once.
    bool await_ready() noexcept {
        senderGone_ = sender_.isNull();
        return senderGone_;
    }
    void await_suspend(std::coroutine_handle<> waiting) {
        waiting_ = waiting;
        Sender* sender = sender_.data();
        fired_ = QObject::connect(sender, signal_, sender, [this] { Wake(false); });
        gone_ = QObject::connect(sender, &QObject::destroyed, [this] { Wake(true); });
    }
    void await_resume() const {
        if (senderGone_) throw RequestCanceled();
    }

private:
    void Wake(bool senderGone) {
        Disconnect();
        senderGone_ = senderGone;
        QCoreApplication* loop = QCoreApplication::instance();
        if (resume_ == Resume::InEmission || !loop) {
            waiting_.resume();
            return;
        }
        QMetaObject::invokeMethod(loop, [waiting = waiting_] { waiting.resume(); }, Qt::QueuedConnection);
    }
    void Disconnect() {
        QObject::disconnect(fired_);
        QObject::disconnect(gone_);
    }

    QPointer<Sender> sender_;
    Signal signal_;
    Resume resume_;
    std::coroutine_handle<> waiting_;
    QMetaObject::Connection fired_;
    QMetaObject::Connection gone_;
    bool senderGone_ = false;
};
