#pragma once

#include "app/ErrorBox.h"
#include "app/Exception.h"

#include <QCoreApplication>

#include <exception>
#include <utility>

// Every event handler that can fail runs through here: the exception is
// caught and shown in the standard error box, and the program goes on.
// Returns false when the handler failed.
namespace ErrorGuard {

template<typename F>
bool run(F &&handler) noexcept
{
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const std::exception &e) {
        ErrorBox::showError(Exception::messageOf(e));
    } catch (...) {
        ErrorBox::showError(QCoreApplication::translate(
            "ErrorGuard", "An unknown error occurred. Try the action again; if it's repeated, restart the program"));
    }
    return false;
}

} // namespace ErrorGuard
