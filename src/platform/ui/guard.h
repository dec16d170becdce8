#pragma once
// Exceptions never cross Qt's event loop: every handler a user can trigger runs
// under `guard`, which hands any failure to the application's exception handler
// (the error dialog once the host has synchronised) and swallows the silent abort.
#include <exception>
#include <functional>
#include <utility>

namespace rot::ui {

using ExceptionHandler = std::function<void(const std::exception&)>;

// The handler for failures that reach the application (empty: a plain error box).
void setExceptionHandler(ExceptionHandler handler);
const ExceptionHandler& exceptionHandler();

// Routes the exception in flight (call from a catch block).
void handleCurrentException() noexcept;

template <class F>
void guard(F&& f) noexcept
{
    try {
        std::forward<F>(f)();
    } catch (...) {
        handleCurrentException();
    }
}

// Wraps a handler for connect(): the slot runs under `guard`.
template <class F>
auto guarded(F f)
{
    return [f = std::move(f)](auto&&... args) { guard([&] { f(std::forward<decltype(args)>(args)...); }); };
}

} // namespace rot::ui
