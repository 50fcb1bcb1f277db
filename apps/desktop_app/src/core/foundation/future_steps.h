#pragma once
// Continuations that run on a context object's thread and are dropped (the result cancelled)
// when the context is gone before the step finishes. QFuture::then with a context asserts in
// that case.
#include "core/foundation/errors.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace core {

// A future finished later: `finish` gives it its result and finishes it.
template <typename T>
struct PendingResult {
    QFuture<T> future;
    std::function<void(const T&)> finish;
};

// A started promise that a chain of steps shares, and the step that fails it with an error.
template <typename T>
std::shared_ptr<QPromise<T>> startedPromise() {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

template <typename T>
PendingResult<T> pendingResult() {
    auto promise = startedPromise<T>();
    return {promise->future(), [promise](const T& result) {
                promise->addResult(result);
                promise->finish();
            }};
}

template <typename T>
auto failOf(std::shared_ptr<QPromise<T>> promise) {
    return [promise = std::move(promise)](std::exception_ptr error) {
        promise->setException(error);
        promise->finish();
    };
}

// The finished future's result, or none once its error has gone to `fail`.
template <typename T, typename Fail>
std::optional<T> resultOrFail(const QFuture<T>& future, const Fail& fail) {
    try {
        return future.result();
    } catch (...) {
        fail(std::current_exception());
        return std::nullopt;
    }
}

// A future already finished with `value` as its one result (QtFuture::makeReadyFuture would
// spread a QList over several results).
template <typename T>
QFuture<T> readyFuture(T value) {
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

template <typename T>
QFuture<T> failedFuture(std::exception_ptr error) {
    QPromise<T> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

// fn's future; an exception fn throws before it hands one back fails the future instead.
template <typename T>
QFuture<T> callSafely(const std::function<QFuture<T>()>& fn) {
    try {
        return fn();
    } catch (...) {
        return failedFuture<T>(std::current_exception());
    }
}

// fn receives the finished future (reading it rethrows its failure); what fn returns or throws
// becomes the result. A cancelled step without a failure of its own reads as a failure.
template <typename T, typename F>
auto thenOn(QFuture<T> future, QObject* context, F fn) -> QFuture<std::invoke_result_t<F, QFuture<T>>> {
    using R = std::invoke_result_t<F, QFuture<T>>;
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> result = promise->future();
    auto run = [promise, fn](QFuture<T> done) mutable {
        if (done.isCanceled()) {
            std::exception_ptr error;
            try {
                done.waitForFinished();
            } catch (...) {
                error = std::current_exception();
            }
            if (!error) error = std::make_exception_ptr(AppException(QStringLiteral("The operation was cancelled.")));
            done = failedFuture<T>(error);
        }
        try {
            if constexpr (std::is_void_v<R>) {
                fn(done);
            } else {
                promise->addResult(fn(done));
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    };
    auto drop = [promise] {
        promise->future().cancel();
        promise->finish();
    };
    QPointer<QObject> guard(context);
    future.then([guard, run, drop](QFuture<T> done) mutable {
        QObject* target = guard.data();
        if (!target) return drop();
        if (QThread::currentThread() == target->thread()) return run(done);
        QMetaObject::invokeMethod(
            target, [guard, run, drop, done]() mutable { guard ? run(done) : drop(); }, Qt::QueuedConnection);
    });
    return result;
}

// QFuture::then(context, fn) for a value-taking fn, without its assertion when the context goes
// first: fn gets the result (nothing for a void future), a failure passes on without calling fn,
// and once the context is gone the step is dropped.
template <typename T, typename F>
auto thenValueOn(QFuture<T> future, QObject* context, F fn) {
    return thenOn(std::move(future), context, [fn = std::move(fn)](QFuture<T> done) mutable {
        if constexpr (std::is_void_v<T>) {
            done.waitForFinished();
            return fn();
        } else {
            return fn(done.result());
        }
    });
}

// Runs `onDone` with the finished future on the owner's thread, and never once the owner is gone
// (reading the future rethrows its failure).
template <typename T, typename Fn>
void whenFinished(QObject* owner, QFuture<T> future, Fn onDone) {
    thenOn(std::move(future), owner, [onDone = std::move(onDone)](QFuture<T> done) mutable { onDone(done); });
}

}  // namespace core
