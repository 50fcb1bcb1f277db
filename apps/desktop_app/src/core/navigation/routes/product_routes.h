#pragma once
// Routes of the product, catalogue, stock and warranty screens.
#include "core/navigation/routes/route_parse.h"

namespace core {

struct ProductEntryArgs {
    std::optional<QString> productId;  // none: a new product
    bool pop = false;
};
struct ProductDetailsArgs {
    QString productId;
    MenuPermission permission;
};
template <typename T>
struct EntryPermissionArgs {
    Ref<T> entry;
    MenuPermission permission;
};
using ProductCategoryDetailsArgs = EntryPermissionArgs<catalogue::ProductCategory>;
using ProductBrandDetailsArgs = EntryPermissionArgs<catalogue::ProductBrand>;
using UnitDetailsArgs = EntryPermissionArgs<catalogue::Unit>;
struct ServiceEntryArgs {
    Ref<catalogue::Service> entry;  // empty: a new service
};
struct ServiceDetailsArgs {
    MenuPermission permission;
    QString id;
};
// "/stock_list" and "/expiring_product_list": the page is keyed by this text.
struct RedirectArgs {
    QString redirectFrom;
};
struct DamagedProductEntryArgs {
    Ref<stock::DamagedProduct> entry;  // empty: a new record
    Ref<products::Product> product;
};
struct WarrantyDetailsArgs {
    QString warrantyDetailId;
};

Parsed<ProductEntryArgs> parseProductEntry(const RouteExtras& extras);
Parsed<ProductDetailsArgs> parseProductDetails(const RouteExtras& extras);
// Any map, even an empty one, opens the report; no map is a route error.
Parsed<NoArgs> parseItemDetails(const RouteExtras& extras);
Parsed<ProductCategoryDetailsArgs> parseProductCategoryDetails(const RouteExtras& extras);
Parsed<ProductBrandDetailsArgs> parseProductBrandDetails(const RouteExtras& extras);
Parsed<UnitDetailsArgs> parseUnitDetails(const RouteExtras& extras);
Parsed<ServiceEntryArgs> parseServiceEntry(const RouteExtras& extras);
Parsed<ServiceDetailsArgs> parseServiceDetails(const RouteExtras& extras);
Parsed<RedirectArgs> parseRedirectList(const RouteExtras& extras);
Parsed<DamagedProductEntryArgs> parseDamagedProductEntry(const RouteExtras& extras);
Parsed<WarrantyDetailsArgs> parseWarrantyDetails(const RouteExtras& extras);

void addProductRoutes(RouteTable& table, const RouteSessionSource& session);

}  // namespace core
