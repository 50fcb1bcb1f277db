#pragma once
// The call pattern of every API repository: online check, send (with retries where the
// operation asks), read, and on failure one SEVERE log entry, then the NetworkFailure.
#include "core/foundation/errors.h"
#include "core/foundation/logger.h"
#include "core/network/connectivity_service.h"
#include "core/network/network_failure.h"
#include "core/network/retry.h"

#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>

namespace core {

struct ApiCallSettings {
    bool requireOnline = true;  // ask checkInternet first; offline fails with "Client Offline"
    bool withRetry = false;     // run the send-and-read step through retryWithDefaults
    QString failureText;        // the repository's own message for the SEVERE entry, if it has one
    RetryPolicy retryPolicy = defaultRetryPolicy();
};

// Logs a failed call at SEVERE on the logger: the failure text, else the format error's message,
// else no message; always with the error's text and stack.
void logApiCallFailure(const Logger& logger, const QString& failureText, const std::exception_ptr& error);

namespace detail {
template <typename T>
void settleApiCall(const std::shared_ptr<QPromise<T>>& promise, const Logger* logger, const QString& failureText,
                   QFuture<T> done) {
    try {
        if constexpr (std::is_void_v<T>) {
            done.waitForFinished();
        } else {
            T value = done.result();
            promise->addResult(std::move(value));
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (isProgramError(error)) {
            promise->setException(error);
        } else {
            logApiCallFailure(*logger, failureText, error);
            promise->setException(std::make_exception_ptr(toNetworkFailure(error)));
        }
    }
    promise->finish();
}

template <typename T>
QFuture<T> startApiStep(const std::function<QFuture<T>()>& step, bool withRetry, const RetryPolicy& policy) {
    if (withRetry) return retryWithDefaults<T>(step, policy);
    try {
        return step();
    } catch (...) {
        QPromise<T> failed;
        failed.start();
        failed.setException(std::current_exception());
        failed.finish();
        return failed.future();
    }
}
}  // namespace detail

// `step` sends the request and reads the reply (it may throw or return a failed future).
// The result fails only with a NetworkFailure, or with a programming error unchanged.
// `connectivity` may be null when requireOnline is off. The logger must outlive the call.
template <typename T>
QFuture<T> runApiCall(ConnectivityService* connectivity, const Logger& logger, ApiCallSettings settings,
                      std::function<QFuture<T>()> step) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> result = promise->future();
    const Logger* log = &logger;

    auto run = [promise, log, settings, step]() {
        detail::startApiStep<T>(step, settings.withRetry, settings.retryPolicy)
            .then([promise, log, text = settings.failureText](QFuture<T> done) {
                detail::settleApiCall<T>(promise, log, text, done);
            })
            .onCanceled([promise, log, text = settings.failureText] {
                logApiCallFailure(*log, text,
                                  std::make_exception_ptr(AppException(QStringLiteral("Request cancelled"))));
                promise->setException(std::make_exception_ptr(NetworkFailure::unknownError()));
                promise->finish();
            });
    };

    if (!settings.requireOnline || !connectivity) {
        run();
        return result;
    }
    connectivity->checkInternet().then([promise, run](bool online) {
        if (!online) {
            promise->setException(std::make_exception_ptr(NetworkFailure::clientOffline()));
            promise->finish();
            return;
        }
        run();
    });
    return result;
}

}  // namespace core
