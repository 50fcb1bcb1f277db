#pragma once
// A future that has already finished with its value: a fake's answer that needs no waiting.
#include "core/foundation/future_steps.h"

#include <utility>

namespace testing_support {

template <typename T>
QFuture<T> ready(T value) {
    return core::readyFuture(std::move(value));
}

}  // namespace testing_support
