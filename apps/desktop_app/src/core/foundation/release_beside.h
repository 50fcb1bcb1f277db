#pragma once
// Frees a large value (a report's hundred thousand rows) on a pool thread instead of the window's:
// each row's texts are freed one by one, which held the window for tens of milliseconds. Only for
// plain data whose destruction touches no widget and no object of the window's thread.
#include <QThreadPool>

#include <utility>

namespace core {

template <typename T>
void releaseBeside(T value) {
    QThreadPool::globalInstance()->start([gone = std::move(value)]() mutable { T released = std::move(gone); });
}

}  // namespace core
