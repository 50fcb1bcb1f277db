/*
 * Supplies the system time for state objects created without a Clock.
 */
#include "catalogue/state/named_catalogue_cubits.h"

namespace catalogue {

Clock systemClock() {
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

}  // namespace catalogue
