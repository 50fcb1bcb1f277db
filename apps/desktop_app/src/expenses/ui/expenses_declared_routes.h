#pragma once
// The expenses and other income: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace expenses {

core::AreaRoutes expenseRoutes();

}  // namespace expenses
