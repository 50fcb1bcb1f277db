#pragma once
// A future that has already finished with its value: a fake's answer that needs no waiting.
#include <QFuture>
#include <QPromise>

#include <utility>

namespace testing_support {

template <typename T>
QFuture<T> ready(T value) {
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

}  // namespace testing_support
