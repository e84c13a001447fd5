#pragma once
// Errors in new core code: a function that can fail returns TExpected<T>, either its
// value or a TError carrying the id of the message that tells the user (0 when the
// text alone says it), in the manner of LLVM's Expected. Callers test it, then take
// the value with * or ->, or pass error() on.
//
// Exceptions stay inside the unit that throws them, except at the top: GUI event
// dispatch and each command of the command line run their work through CatchAll and
// report the error it gives, and the network reader turns memory exhaustion into
// error 30 (keeping what it has read) and any other exception into error 1. Nothing
// aborts the program while a user has unsaved work.

#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace zr {

struct TError {
    int messageId = 0; // an entry of the message table, or 0
    std::string text;  // what went wrong, for messages and the command line
};

template <class T> class [[nodiscard]] TExpected {
public:
    TExpected(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    TExpected(TError error) : v_(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const { return v_.index() == 0; }
    T& operator*() { return std::get<0>(v_); }
    const T& operator*() const { return std::get<0>(v_); }
    T* operator->() { return &std::get<0>(v_); }
    const T* operator->() const { return &std::get<0>(v_); }
    const TError& error() const { return std::get<1>(v_); }

private:
    std::variant<T, TError> v_;
};

// Success without a value, or an error.
template <> class [[nodiscard]] TExpected<void> {
public:
    TExpected() = default;
    TExpected(TError error) : error_(std::move(error)) {}

    explicit operator bool() const { return !error_; }
    const TError& error() const { return *error_; }

private:
    std::optional<TError> error_;
};

// The error of the exception being handled: memory exhaustion gives the message
// "Memory limits exceeded." (its text is short enough to need no memory of its
// own), any other exception its what(). Call only inside a catch block.
TError CurrentExceptionError() noexcept;

// Runs f and gives its result, or the error of any exception it lets out. Only the
// top of the program uses it (see above).
template <class F> auto CatchAll(F&& f) noexcept -> TExpected<std::invoke_result_t<F>> {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
            std::forward<F>(f)();
            return {};
        } else {
            return std::forward<F>(f)();
        }
    } catch (...) {
        return CurrentExceptionError();
    }
}

} // namespace zr
