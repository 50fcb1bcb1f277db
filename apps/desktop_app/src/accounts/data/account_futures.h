#pragma once
// Small helpers for the asynchronous account calls.
#include "core/foundation/future_steps.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace accounts {

// none when the server accepted the request; otherwise the server's message.
using Refusal = std::optional<QString>;

using core::failedFuture;
using core::readyFuture;

// Runs exactly one of the callbacks on the context's thread once the future has finished;
// nothing runs when the context is gone by then (a page closed while its request ran).
template <typename T>
void whenDone(QFuture<T> future, QObject* context, std::function<void(T)> onValue,
              std::function<void(std::exception_ptr)> onError) {
    core::whenFinished(context, std::move(future), [onValue, onError](QFuture<T> done) {
        std::exception_ptr error;
        std::optional<T> value;
        try {
            if constexpr (std::is_void_v<T>)
                done.waitForFinished();
            else
                value = done.result();
        } catch (...) {
            error = std::current_exception();
        }
        if (error)
            onError(error);
        else
            onValue(std::move(*value));
    });
}

inline void whenDone(QFuture<void> future, QObject* context, std::function<void()> onValue,
                     std::function<void(std::exception_ptr)> onError) {
    core::whenFinished(context, std::move(future), [onValue, onError](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            onError(std::current_exception());
            return;
        }
        onValue();
    });
}

}  // namespace accounts
