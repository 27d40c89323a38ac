#pragma once

#include "support/process_events_until.h"

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>
#include <type_traits>

namespace await_detail {

template <typename T>
QCoro::Task<> Run(QCoro::Task<T>* task, std::optional<T>* result, std::exception_ptr* error, bool* done) {
    try {
        result->emplace(co_await *task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}

inline QCoro::Task<> Run(QCoro::Task<>* task, std::exception_ptr* error, bool* done) {
    try {
        co_await *task;
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}

}  // namespace await_detail

// Runs the event loop until the task ends and gives its result, or raises what
// it raised: the way a test waits for a coroutine of the program.
template <typename T>
T Await(QCoro::Task<T>& task) {
    std::exception_ptr error;
    bool done = false;
    if constexpr (std::is_void_v<T>) {
        await_detail::Run(&task, &error, &done);
        ProcessEventsUntil([&] { return done; }, 60000);
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        await_detail::Run(&task, &result, &error, &done);
        ProcessEventsUntil([&] { return done; }, 60000);
        if (error) std::rethrow_exception(error);
        if (!result) throw std::runtime_error("the task did not end");
        return std::move(*result);
    }
}

template <typename T>
T Await(QCoro::Task<T>&& task) {
    return Await(task);
}
