#pragma once

#include <QCoreApplication>
#include <QThreadPool>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// `co_await RunAside(pool, work);` runs `work` (a callable, what it returns is
// what the co_await gives) in a thread of `pool`, and the coroutine goes on
// from the main thread's event loop with its result or its exception. What
// would hold the window's loop up (scanning a feed, a save that waits for the
// disk) runs beside it.
//
// The coroutine's frame outlives the wait: QCoro destroys a task that was let
// go of only once it ends, so the resumption always finds its frame. Whatever
// `work` touches must be its own (captured by value). Without an application
// object the work runs where it was asked for.
template <typename Work>
class RunAside {
public:
    using Result = std::invoke_result_t<Work&>;

    RunAside(QThreadPool& pool, Work work) : pool_(&pool), state_(std::make_shared<State>(std::move(work))) {}

    bool await_ready() {
        if (QCoreApplication::instance()) return false;
        state_->Run();
        return true;
    }
    void await_suspend(std::coroutine_handle<> waiting) {
        pool_->start([state = state_, waiting] {
            state->Run();
            // The application object lives in the main thread: the call lands
            // there. Once it is gone nothing waits any more.
            if (QCoreApplication* loop = QCoreApplication::instance())
                QMetaObject::invokeMethod(loop, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        });
    }
    Result await_resume() {
        if (state_->failure) std::rethrow_exception(state_->failure);
        if constexpr (!std::is_void_v<Result>) return std::move(*state_->result);
    }

private:
    struct Empty {};
    struct State {
        explicit State(Work w) : work(std::move(w)) {}
        void Run() {
            try {
                if constexpr (std::is_void_v<Result>) work();
                else result.emplace(work());
            } catch (...) {
                failure = std::current_exception();
            }
        }
        Work work;
        std::optional<std::conditional_t<std::is_void_v<Result>, Empty, Result>> result;
        std::exception_ptr failure;
    };

    QThreadPool* pool_;
    std::shared_ptr<State> state_;
};
