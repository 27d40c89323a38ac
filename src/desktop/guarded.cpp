#include "desktop/guarded.h"

#include "platform/app_error.h"
#include "desktop/message_box.h"
#include "platform/request_slot.h"

namespace {

QCoro::Task<> Await(QCoro::Task<> work) {
    try {
        co_await work;
    } catch (...) {
        ShowError(std::current_exception());
    }
}

}  // namespace

void ShowError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const RequestCanceled&) {
        // A later request took over; it reports for itself.
    } catch (const AppError& e) {
        MessageBox::Error(e.Message());
    } catch (const std::exception& e) {
        MessageBox::Error(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        MessageBox::Error(QString());
    }
}

void RunGuarded(const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        ShowError(std::current_exception());
    }
}

void RunGuarded(QCoro::Task<> work) {
    // Dropped at once, the awaiting task lives on until the work ends.
    Await(std::move(work));
}
