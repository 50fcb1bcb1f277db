#pragma once
// The product entry's entry point: its repositories and the "product_entry" route.
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"
#include "products/ui/product_entry_page.h"

#include <functional>

namespace core {
class FileRepository;
class Navigator;
}  // namespace core

namespace products {

// The camera's barcode scanner of the entry's barcode field; provided by the application root,
// which owns the camera.
struct ProductEntryScanner {
    uikit::BarcodeScanner* scanner = nullptr;
};

// The hooks of a page over `navigator`: the catalogue's quick-add dialogs (with the entry's own
// right), the party screens' supplier picker, the scanner and the settings area's business flags.
ProductEntryHooks productEntryHooks(core::Providers* p, const core::RouteSessionSource& session,
                                    core::Navigator& navigator);

// Begins the registration of `area` (its declared routes) with the repositories the product entry and the bulk grid
// both read (products, units, categories, brands, generic names, the vouchers); answers them.
core::Providers& beginProductEntryArea(core::AreaRegistry& registry, const core::AppServices& services,
                                       const core::AreaRoutes& area);
// The entry's image pick, and over `files` (none: no attachment store) the attachment steps.
ProductEntryFiles productEntryFiles(core::FileRepository* files);

void registerProductEntryArea(core::AreaRegistry& registry, const core::AppServices& services);

struct ProductEntryArgs {
    std::optional<QString> productId;  // none: a new product
    bool pop = false;
};
// "map optional; productId: optional; pop: optional, false".
core::Parsed<ProductEntryArgs> parseProductEntry(const core::RouteExtras& extras);

namespace routes {
inline const auto productEntry = core::routeHandle<ProductEntryArgs>("product_entry", parseProductEntry);
}  // namespace routes

}  // namespace products
