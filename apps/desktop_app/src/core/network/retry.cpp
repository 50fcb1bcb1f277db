/*
 * Computes the wait between attempts and supplies the timer and random jitter behind the default
 * policy. retryDelay applies the jitter first and the cap last, so jitter cannot push a wait past
 * the cap.
 */
#include "core/network/retry.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace core {

namespace {
constexpr std::chrono::milliseconds kRetryCap{30000};
constexpr std::chrono::milliseconds kRetryUnit{200};
}  // namespace

std::chrono::milliseconds retryBaseDelay(int attempt) {
    const int n = std::clamp(attempt, 1, 20);  // beyond 20 the cap applies long before
    return kRetryUnit * (qint64{1} << n);
}

std::chrono::milliseconds retryDelay(int attempt, double jitterFactor) {
    const double factor = std::clamp(jitterFactor, 0.75, 1.25);
    // Attempt 7 gives 200 x 128 = 25600 ms; a factor of 1.25 makes that 32000, which the cap cuts
    // to 30000.
    const double ms = std::round(static_cast<double>(retryBaseDelay(attempt).count()) * factor);
    return std::min(std::chrono::milliseconds(static_cast<qint64>(ms)), kRetryCap);
}

QFuture<void> waitOnEventLoop(std::chrono::milliseconds delay) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    // The lambda's copy of the shared pointer keeps the promise alive until the timer fires.
    QTimer::singleShot(delay, [promise] { promise->finish(); });
    return future;
}

double randomRetryJitter() { return 0.75 + QRandomGenerator::global()->generateDouble() * 0.5; }

RetryPolicy defaultRetryPolicy() {
    RetryPolicy policy;
    policy.wait = waitOnEventLoop;
    policy.jitter = randomRetryJitter;
    return policy;
}

}  // namespace core
