#pragma once
// Retries with exponential back-off: at most 8 attempts, the wait after failed attempt n is
// 200 ms x 2^n varied by +-25 %, never more than 30 s. Every exception is retried except
// programming errors, which fail at once.
#include "core/network/network_failure.h"

#include <QFuture>
#include <QPromise>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <random>

namespace core {

struct RetryPolicy {
    int maxAttempts = 8;
    // Waits the given time, then completes. Tests pass one that completes at once and records.
    std::function<QFuture<void>(std::chrono::milliseconds)> wait;
    // A factor in [0.75, 1.25]; random unless a test fixes it.
    std::function<double()> jitter;
};

// Base wait after failed attempt n (n from 1), before jitter and cap: 200 ms x 2^n.
std::chrono::milliseconds retryBaseDelay(int attempt);
// The wait after failed attempt n with the given jitter factor, at most 30 s.
std::chrono::milliseconds retryDelay(int attempt, double jitterFactor);

// A wait on the current thread's event loop.
QFuture<void> waitOnEventLoop(std::chrono::milliseconds delay);
double randomRetryJitter();

RetryPolicy defaultRetryPolicy();

namespace detail {
template <typename T>
struct RetryRun : std::enable_shared_from_this<RetryRun<T>> {
    std::function<QFuture<T>()> action;
    RetryPolicy policy;
    QPromise<T> promise;
    int attempt = 0;

    void start() {
        ++attempt;
        QFuture<T> future;
        try {
            future = action();
        } catch (...) {
            failed(std::current_exception());
            return;
        }
        auto self = this->shared_from_this();
        future
            .then([self](QFuture<T> done) {
                try {
                    if constexpr (std::is_void_v<T>) {
                        done.waitForFinished();
                    } else {
                        T value = done.result();
                        self->promise.addResult(std::move(value));
                    }
                    self->promise.finish();
                } catch (...) {
                    self->failed(std::current_exception());
                }
            })
            .onCanceled([self] {
                // A future abandoned without a result counts as a failed attempt.
                self->failed(std::make_exception_ptr(AppException(QStringLiteral("Attempt cancelled"))));
            });
    }

    void failed(std::exception_ptr error) {
        if (isProgramError(error) || attempt >= policy.maxAttempts) {
            promise.setException(error);
            promise.finish();
            return;
        }
        auto self = this->shared_from_this();
        policy.wait(retryDelay(attempt, policy.jitter())).then([self](QFuture<void>) { self->start(); });
    }
};
}  // namespace detail

// Runs the action; on failure waits and runs it again, up to the policy's attempts, then fails
// with the last attempt's exception. The action may throw or return a failed future.
template <typename T>
QFuture<T> retryWithDefaults(std::function<QFuture<T>()> action, RetryPolicy policy = defaultRetryPolicy()) {
    if (!policy.wait) policy.wait = waitOnEventLoop;
    if (!policy.jitter) policy.jitter = randomRetryJitter;
    auto run = std::make_shared<detail::RetryRun<T>>();
    run->action = std::move(action);
    run->policy = std::move(policy);
    run->promise.start();
    QFuture<T> result = run->promise.future();
    run->start();
    return result;
}

}  // namespace core
