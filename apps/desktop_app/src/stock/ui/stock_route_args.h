#pragma once
// What the stock routes read from their extras, and the handles by which the area attaches its
// pages to the names core declares.
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/product_routes.h"
#include "parties/data/party_models.h"
#include "stock/data/reuse_product_record.h"

namespace stock {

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
// The warranty screens read their extras with core's parsers.
inline const auto warrantyList =
    core::routeHandle<core::PermissionArgs>("warranty_list", core::parsePermissionRequired);
inline const auto warrantyEntry = core::routeHandle<core::NoArgs>("warranty_entry", core::parseNoExtras);
inline const auto warrantyDetails =
    core::routeHandle<core::WarrantyDetailsArgs>("warranty_details", core::parseWarrantyDetails);
inline const auto damagedProductList =
    core::routeHandle<core::PermissionArgs>("damaged_product_list", core::parsePermissionRequired);
inline const auto damagedProductEntry =
    core::routeHandle<core::DamagedProductEntryArgs>("damaged_product_entry", core::parseDamagedProductEntry);
inline const auto bulkStockAdjustment =
    core::routeHandle<core::PermissionArgs>("bulk_stock_adjustment", core::parsePermissionRequired);
inline const auto stockAdjustment = core::routeHandle<core::NoArgs>("stock_adjustment", core::parseNoExtras);
inline const auto stockAdjustmentHistory =
    core::routeHandle<core::NoArgs>("stock_adjustment_history", core::parseNoExtras);
inline const auto stockList = core::routeHandle<core::RedirectArgs>("stock_list", core::parseRedirectList);
inline const auto expiringProductList =
    core::routeHandle<core::RedirectArgs>("expiring_product_list", core::parseRedirectList);
}  // namespace routes

}  // namespace stock
