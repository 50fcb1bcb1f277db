#pragma once
// What the stock routes read from their extras, and the handles by which the area attaches its
// pages to the routes it declares.
#include "core/navigation/area_registry.h"
#include "parties/data/party_models.h"
#include "stock/data/damaged_product.h"
#include "stock/data/reuse_product_record.h"

namespace stock {

// "/stock_list" and "/expiring_product_list": the page is keyed by this text.
struct RedirectArgs {
    QString redirectFrom;
};
struct DamagedProductEntryArgs {
    core::Ref<DamagedProduct> entry;  // empty: a new record
    core::Ref<products::Product> product;
};
struct WarrantyDetailsArgs {
    QString warrantyDetailId;
};

// "map required; redirect_from: required".
core::Parsed<RedirectArgs> parseRedirectList(const core::RouteExtras& extras);
// "map optional; entry: DamagedProduct, optional; product: Product, optional".
core::Parsed<DamagedProductEntryArgs> parseDamagedProductEntry(const core::RouteExtras& extras);
// The warranty detail's id as the whole extras.
core::Parsed<WarrantyDetailsArgs> parseWarrantyDetails(const core::RouteExtras& extras);

struct ReuseProductRecordEntryArgs {
    core::Ref<parties::Party> party;
    core::Ref<ReuseProductRecord> entry;  // empty: a new record
};

struct StockDetailsArgs {
    QString productId;
};

// The product id as the whole extras; an empty one is refused.
core::Parsed<StockDetailsArgs> parseStockDetails(const core::RouteExtras& extras);

// "map optional; party: Party, optional; entry: ReuseProductRecord, optional".
core::Parsed<ReuseProductRecordEntryArgs> parseReuseProductRecordEntry(const core::RouteExtras& extras);

namespace routes {
inline const auto stockDetails = core::routeHandle<StockDetailsArgs>("stock_details", parseStockDetails);
inline const auto reuseProductHistory =
    core::routeHandle<core::PermissionArgs>("reuse_product_history", core::parsePermissionElseError);
inline const auto reuseProductRecordEntry =
    core::routeHandle<ReuseProductRecordEntryArgs>("reuse_product_record_entry", parseReuseProductRecordEntry);
inline const auto warrantyList =
    core::routeHandle<core::PermissionArgs>("warranty_list", core::parsePermissionRequired);
inline const auto warrantyEntry = core::routeHandle<core::NoArgs>("warranty_entry", core::parseNoExtras);
inline const auto warrantyDetails = core::routeHandle<WarrantyDetailsArgs>("warranty_details", parseWarrantyDetails);
inline const auto damagedProductList =
    core::routeHandle<core::PermissionArgs>("damaged_product_list", core::parsePermissionRequired);
inline const auto damagedProductEntry =
    core::routeHandle<DamagedProductEntryArgs>("damaged_product_entry", parseDamagedProductEntry);
inline const auto bulkStockAdjustment =
    core::routeHandle<core::PermissionArgs>("bulk_stock_adjustment", core::parsePermissionRequired);
inline const auto stockAdjustment = core::routeHandle<core::NoArgs>("stock_adjustment", core::parseNoExtras);
inline const auto stockAdjustmentHistory =
    core::routeHandle<core::NoArgs>("stock_adjustment_history", core::parseNoExtras);
inline const auto stockList = core::routeHandle<RedirectArgs>("stock_list", parseRedirectList);
inline const auto expiringProductList = core::routeHandle<RedirectArgs>("expiring_product_list", parseRedirectList);
}  // namespace routes

}  // namespace stock
