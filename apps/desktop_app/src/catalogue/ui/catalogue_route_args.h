#pragma once
// The handles by which the catalogue area attaches its pages to the names core declares; the
// extras are read by core's product route parsers.
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/product_routes.h"

namespace catalogue::routes {

inline const auto productCategoryList =
    core::routeHandle<core::PermissionArgs>("product_category_list", core::parsePermissionElseError);
inline const auto productCategoryDetails = core::routeHandle<core::ProductCategoryDetailsArgs>(
    "product_category_details", core::parseProductCategoryDetails);
inline const auto productBrandList =
    core::routeHandle<core::PermissionArgs>("product_brand_list", core::parsePermissionRequired);
inline const auto productBrandDetails =
    core::routeHandle<core::ProductBrandDetailsArgs>("product_brand_details", core::parseProductBrandDetails);
inline const auto genericName = core::routeHandle<core::PermissionArgs>("generic_name", core::parsePermissionRequired);

}  // namespace catalogue::routes
