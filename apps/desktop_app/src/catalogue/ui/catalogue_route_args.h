#pragma once
// What the catalogue's category and brand routes read from their extras, and the handles by which
// the area attaches its pages to the routes it declares.
#include "catalogue/data/catalogue_models.h"
#include "core/navigation/area_registry.h"

namespace catalogue {

using ProductCategoryDetailsArgs = core::EntryPermissionArgs<ProductCategory>;
using ProductBrandDetailsArgs = core::EntryPermissionArgs<ProductBrand>;

// "map optional; entry: ProductCategory, required; permission: required, else the error page".
inline core::Parsed<ProductCategoryDetailsArgs> parseProductCategoryDetails(const core::RouteExtras& extras) {
    return core::parseEntryPermission<ProductCategory>(extras, false);
}
// "map optional; entry: ProductBrand, required, else the error page; permission likewise".
inline core::Parsed<ProductBrandDetailsArgs> parseProductBrandDetails(const core::RouteExtras& extras) {
    return core::parseEntryPermission<ProductBrand>(extras, true);
}

namespace routes {

inline const auto productCategoryList =
    core::routeHandle<core::PermissionArgs>("product_category_list", core::parsePermissionElseError);
inline const auto productCategoryDetails =
    core::routeHandle<ProductCategoryDetailsArgs>("product_category_details", parseProductCategoryDetails);
inline const auto productBrandList =
    core::routeHandle<core::PermissionArgs>("product_brand_list", core::parsePermissionRequired);
inline const auto productBrandDetails =
    core::routeHandle<ProductBrandDetailsArgs>("product_brand_details", parseProductBrandDetails);
inline const auto genericName = core::routeHandle<core::PermissionArgs>("generic_name", core::parsePermissionRequired);

}  // namespace routes

}  // namespace catalogue
