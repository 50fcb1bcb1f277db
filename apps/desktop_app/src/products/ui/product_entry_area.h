#pragma once
// The product entry's entry point: its repositories and the "product_entry" route.
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/product_routes.h"
#include "core/startup/app_services.h"
#include "products/ui/product_entry_page.h"

#include <functional>

namespace core {
class FileRepository;
class Navigator;
}  // namespace core

namespace products {

// The hooks of each page as the application wires them (other areas' dialogs, the business's flags).
using ProductEntryHooksSource = std::function<ProductEntryHooks(core::Navigator& navigator)>;

// Begins the registration of `area` with the repositories the product entry and the bulk grid
// both read (products, units, categories, brands, generic names, the vouchers); answers them.
core::Providers& beginProductEntryArea(core::AreaRegistry& registry, const core::AppServices& services,
                                       const QString& area);
// The entry's image pick, and over `files` (none: no attachment store) the attachment steps.
ProductEntryFiles productEntryFiles(core::FileRepository* files);

void registerProductEntryArea(core::AreaRegistry& registry, const core::AppServices& services,
                              ProductEntryHooksSource hooks);

namespace routes {
inline const auto productEntry = core::routeHandle<core::ProductEntryArgs>("product_entry", core::parseProductEntry);
}  // namespace routes

}  // namespace products
