#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>

// Raised inside a request that was called off: a newer request of the same kind
// took its place, or the object that asked for it is gone. It is not a failure:
// whoever started the request drops it without a message.
class RequestCanceled : public std::exception {
public:
    const char* what() const noexcept override { return "request canceled"; }
};

// What a request in progress and the object that asked for it share. The asker
// cancels through its RequestSlot; the request looks at Canceled() after each
// wait, and while it waits it leaves a way to break off that wait.
class RequestCancel {
public:
    bool Canceled() const { return canceled_; }
    // Raises RequestCanceled once the request was called off.
    void ThrowIfCanceled() const {
        if (canceled_) throw RequestCanceled();
    }
    void Cancel() {
        if (canceled_) return;
        canceled_ = true;
        // The wait ends at once (an aborted reply finishes), so the request
        // unwinds before the asker goes on.
        if (auto abort = std::exchange(abort_, {})) abort();
    }
    // How to break off what the request waits for now; cleared when it returns.
    void SetAbort(std::function<void()> abort) { abort_ = std::move(abort); }

private:
    bool canceled_ = false;
    std::function<void()> abort_;
};

using CancelToken = std::shared_ptr<RequestCancel>;

// One kind of request an object makes: starting a new one calls off the one
// before, and the slot's owner going calls off the last one. Answers of a
// request called off never land.
class RequestSlot {
public:
    RequestSlot() = default;
    RequestSlot(const RequestSlot&) = delete;
    RequestSlot& operator=(const RequestSlot&) = delete;
    ~RequestSlot() { Cancel(); }

    // Calls off the request in progress, if any, and hands out the new one's token.
    CancelToken Renew() {
        Cancel();
        current_ = std::make_shared<RequestCancel>();
        return current_;
    }
    void Cancel() {
        if (current_) std::exchange(current_, nullptr)->Cancel();
    }
    // Whether `token` is still the request of this slot.
    bool Holds(const CancelToken& token) const { return token && token == current_; }
    bool Busy() const { return current_ != nullptr; }
    // The request ended by itself: the slot lets go of it.
    void Done(const CancelToken& token) {
        if (Holds(token)) current_ = nullptr;
    }

private:
    CancelToken current_;
};
