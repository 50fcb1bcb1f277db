#pragma once
// The product entry's entry point: its repositories and the "product_entry" route.
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/product_routes.h"
#include "core/startup/app_services.h"
#include "products/ui/product_entry_page.h"

#include <functional>

namespace core {
class Navigator;
}

namespace products {

// The hooks of each page as the application wires them (other areas' dialogs, the business's flags).
using ProductEntryHooksSource = std::function<ProductEntryHooks(core::Navigator& navigator)>;

void registerProductEntryArea(core::AreaRegistry& registry, const core::AppServices& services,
                              ProductEntryHooksSource hooks);

namespace routes {
inline const auto productEntry = core::routeHandle<core::ProductEntryArgs>("product_entry", core::parseProductEntry);
}  // namespace routes

}  // namespace products
