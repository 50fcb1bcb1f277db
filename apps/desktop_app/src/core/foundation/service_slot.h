#pragma once
// Single-instance services: a process-wide slot per class. A second creation fails with
// "<Class> has already been initialized!", use before creation with "<Class> has not been
// initialized!". Only the start-up sequence reuses an instance it made before (a retried
// start), by asking exists() first.
#include "core/foundation/errors.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace core {

QString alreadyInitializedMessage(const QString& serviceName);
QString notInitializedMessage(const QString& serviceName);

template <typename T>
class ServiceSlot {
public:
    // Fails when the slot is filled; otherwise builds with the factory and keeps the instance.
    // `beforeBuild` runs after the guard and before the factory (where a service logs).
    static T& create(const std::function<std::unique_ptr<T>()>& factory,
                     const std::function<void()>& beforeBuild = {}) {
        std::unique_lock lock(mutex());
        if (slot()) throw UnsupportedError(alreadyInitializedMessage(T::kServiceName));
        lock.unlock();
        if (beforeBuild) beforeBuild();
        std::unique_ptr<T> built = factory();
        lock.lock();
        if (slot()) throw UnsupportedError(alreadyInitializedMessage(T::kServiceName));
        slot() = std::move(built);
        return *slot();
    }

    static T& instance() {
        std::lock_guard lock(mutex());
        if (!slot()) throw StateError(notInitializedMessage(T::kServiceName));
        return *slot();
    }

    static bool exists() {
        std::lock_guard lock(mutex());
        return slot() != nullptr;
    }

    // For tests only: empties the slot so a test can create the service again.
    static void resetForTests() {
        std::lock_guard lock(mutex());
        slot().reset();
    }

private:
    static std::unique_ptr<T>& slot() {
        static std::unique_ptr<T>* s = new std::unique_ptr<T>;  // never destroyed: lives to exit
        return *s;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
};

}  // namespace core
