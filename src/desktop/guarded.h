#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <functional>

// The boundary of every handler that can fail: a failure ends in an error box
// with its text, a request called off by a later one ends quietly. Nothing is
// thrown past it into the toolkit's event dispatch.
void RunGuarded(const std::function<void()>& action);
// A failure that ends start-up, told the same way.
void ShowError(std::exception_ptr error);
// The same for work that waits (a fetch, a process): started by the caller, it
// goes on by itself and reports its own failure when it ends.
void RunGuarded(QCoro::Task<> work);
