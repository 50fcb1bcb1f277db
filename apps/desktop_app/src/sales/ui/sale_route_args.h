#pragma once
// What the sale routes read from their extras, and the handles by which the area attaches its
// pages to the names core declares.
#include "core/navigation/area_registry.h"
#include "parties/data/party_models.h"
#include "sales/data/sale_models.h"

namespace sales {

struct SaleEntryArgs {
    core::Ref<Sale> entry;  // a sale to edit; empty for a new one
    core::MenuPermission permission;
    core::Ref<parties::Party> fromParty;
};
struct QuickSaleArgs {
    core::Ref<Sale> entry;
    core::Ref<parties::Party> fromParty;
    QString voucherNo;  // for a new quick sale
};
using SaleDetailsArgs = core::EntryRequiredArgs<Sale>;
using TotalSaleListArgs = core::TotalListArgs<SaleType>;

// "map required; entry: Sale, optional; permission: required; from_party: Party, optional".
core::Parsed<SaleEntryArgs> parseSaleEntry(const core::RouteExtras& extras);
// "map optional; entry, from_party: optional"; a new voucher number from the session's user.
core::Parsed<QuickSaleArgs> parseQuickSale(const core::RouteExtras& extras, const core::RouteSession& session);
// "map required; entry: Sale, required; permission: required".
core::Parsed<SaleDetailsArgs> parseSaleDetails(const core::RouteExtras& extras);
// "type" required, the range and the party and pay-mode filters optional; starts loading.
core::Parsed<TotalSaleListArgs> parseTotalSaleList(const core::RouteExtras& extras);

namespace routes {
inline const auto saleList = core::routeHandle<core::PermissionArgs>("sale_list", core::parsePermissionElseError);
inline const auto saleEntry = core::routeHandle<SaleEntryArgs>("sale_entry", parseSaleEntry);
inline const auto quickSale = core::routeHandle<QuickSaleArgs>("quick_sale", parseQuickSale);
inline const auto saleDetails = core::routeHandle<SaleDetailsArgs>("sale_details", parseSaleDetails);
inline const auto totalSaleList = core::routeHandle<TotalSaleListArgs>("total_sale_list", parseTotalSaleList);
}  // namespace routes

}  // namespace sales
