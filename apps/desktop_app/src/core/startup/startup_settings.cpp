/*
 * Holds the process-wide start-up settings behind one mutex. They must be set before the boot
 * sequence reads them: the server mode in its package-info stage, the route table builder in
 * build-dependency. Reading one that is missing throws StateError, which ends that run as failed.
 */
#include "core/startup/startup_settings.h"

#include "core/foundation/errors.h"

#include <mutex>
#include <optional>

namespace core {
namespace {

struct Settings {
    std::mutex mutex;
    std::optional<ServerMode> serverMode;
    RouteTableBuilder routeTableBuilder;
};

// Created on first use, so setters work regardless of static initialization order.
Settings& settings() {
    static Settings s;
    return s;
}

}  // namespace

void setServerMode(ServerMode mode) {
    std::lock_guard lock(settings().mutex);
    settings().serverMode = mode;
}

ServerMode requireServerMode() {
    std::lock_guard lock(settings().mutex);
    if (!settings().serverMode) throw StateError(QStringLiteral("The start-up setting serverMode has not been set."));
    return *settings().serverMode;
}

void setRouteTableBuilder(RouteTableBuilder builder) {
    std::lock_guard lock(settings().mutex);
    settings().routeTableBuilder = std::move(builder);
}

// Returns a copy, so the caller uses the builder without holding the lock.
RouteTableBuilder requireRouteTableBuilder() {
    std::lock_guard lock(settings().mutex);
    if (!settings().routeTableBuilder)
        throw StateError(QStringLiteral("The start-up setting routeTableBuilder has not been set."));
    return settings().routeTableBuilder;
}

void clearStartupSettingsForTests() {
    std::lock_guard lock(settings().mutex);
    settings().serverMode.reset();
    settings().routeTableBuilder = nullptr;
}

}  // namespace core
