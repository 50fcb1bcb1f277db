#pragma once
// The product screens' entry point: the product list, the product details and the serial history.
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"
#include "products/state/product_details_cubit.h"

#include <functional>

class QWidget;
namespace core {
class Navigator;
}

namespace products {

// What other areas lend the product screens (an activity row opens its voucher through
// core::voucherOpeners).
struct ProductScreensHooks {
    // The serial history page over the stock area's state object.
    std::function<QWidget*(core::Navigator& navigator, const core::MenuPermission& permission)> serialNumberPage;
};

void registerProductScreensArea(core::AreaRegistry& registry, const core::AppServices& services,
                                ProductScreensHooks hooks = {});

struct ProductDetailsArgs {
    QString productId;
    core::MenuPermission permission;
};
// "map optional; productId, permission: required, else the error page".
core::Parsed<ProductDetailsArgs> parseProductDetails(const core::RouteExtras& extras);

namespace routes {
inline const auto productList = core::routeHandle<core::PermissionArgs>("product_list", core::parsePermissionRequired);
inline const auto serialNumber = core::routeHandle<core::PermissionArgs>("serial_number", core::parsePermissionRequired);
inline const auto productDetails = core::routeHandle<ProductDetailsArgs>("product_details", parseProductDetails);
}  // namespace routes

}  // namespace products
