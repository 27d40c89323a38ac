#pragma once

#include <QObject>
#include <coroutine>

// `Emitted next(sender, &Sender::signal); co_await next;` waits for the next
// emission of a signal and goes on inside it, before the emission returns: whoever emits it
// (an aborted reply, say) knows the waiting coroutine has gone on.
template <typename Sender, typename Signal>
class Emitted {
public:
    // Copied before it waits (the compiler keeps its own copy); the connection
    // is made on the copy that waits.
    Emitted(Sender* sender, Signal signal) : sender_(sender), signal_(signal) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        connection_ = QObject::connect(sender_, signal_, sender_, [this, waiting] {
            QObject::disconnect(connection_);
            waiting.resume();
        });
    }
    void await_resume() const noexcept {}

private:
    Sender* sender_;
    Signal signal_;
    QMetaObject::Connection connection_;
};
