/*
 * Builds the two texts ServiceSlot throws with, the service's name in front of a fixed ending.
 */
#include "core/foundation/service_slot.h"

namespace core {

QString alreadyInitializedMessage(const QString& serviceName) {
    return serviceName + QStringLiteral(" has already been initialized!");
}

QString notInitializedMessage(const QString& serviceName) {
    return serviceName + QStringLiteral(" has not been initialized!");
}

}  // namespace core
