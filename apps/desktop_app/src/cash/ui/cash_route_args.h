#pragma once
// What the cash book's routes read from their extras, and the handles by which the area attaches
// its pages to the names core declares.
#include "cash/data/fund_transfer.h"
#include "cash/data/owner_cash.h"
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/route_parse.h"

#include <optional>

namespace cash {

// "/cash_in" and "/cash_out": the period when one is given.
struct CashRangeArgs {
    std::optional<uikit::DateRange> range;
};
struct CashInHandArgs {
    std::optional<uikit::DateRange> range;
    QString mode;  // a pay-mode kind
};
struct FundTransferEntryArgs {
    core::Ref<FundTransfer> entry;  // empty: a new transfer
    std::optional<core::MenuPermission> permission;
};
struct FundTransferDetailsArgs {
    core::Ref<FundTransfer> entry;
};
// One route for the owner cash in list and the owner cash out list, told apart by "redirect_from".
struct OwnerCashListArgs {
    QString redirectFrom;
    bool isCashIn = false;
    core::MenuPermission permission;
};
struct OwnerCashEntryArgs {
    core::Ref<OwnerCashEntry> entry;  // empty: a new record
    bool isCashIn = false;
    std::optional<core::MenuPermission> permission;
};
// The record of either kind; its kind is its type.
struct OwnerCashDetailsArgs {
    core::Ref<OwnerCashRecord> entry;
    core::MenuPermission permission;
};
struct TotalOwnerCashArgs {
    bool isCashIn = false;
    core::ListRange range;
    core::MenuPermission permission;  // the caller's; handed on to the details
};

// "map required; date_time_scope: optional".
core::Parsed<CashRangeArgs> parseCashRange(const core::RouteExtras& extras);
// "map required; date_time_scope: optional; mode: required".
core::Parsed<CashInHandArgs> parseCashInHand(const core::RouteExtras& extras);
// "map required; entry: optional; a permission handed on is used, anything else there ignored".
core::Parsed<FundTransferEntryArgs> parseFundTransferEntry(const core::RouteExtras& extras);
// "map required; entry: required".
core::Parsed<FundTransferDetailsArgs> parseFundTransferDetails(const core::RouteExtras& extras);
// "redirect_from" required (else the error page); "as_owner_cash_in" lists owner cash in.
core::Parsed<OwnerCashListArgs> parseOwnerCashList(const core::RouteExtras& extras);
// "isCashIn" required (else the error page); entry optional; a permission handed on is used.
core::Parsed<OwnerCashEntryArgs> parseOwnerCashEntry(const core::RouteExtras& extras);
// "map required; entry, permission: required".
core::Parsed<OwnerCashDetailsArgs> parseOwnerCashDetails(const core::RouteExtras& extras);
// "redirect_from" required (else the error page); "as_total_owner_cash_in" lists owner cash in.
core::Parsed<TotalOwnerCashArgs> parseTotalOwnerCash(const core::RouteExtras& extras);

namespace routes {
inline const auto cashIn = core::routeHandle<CashRangeArgs>("cash_in", parseCashRange);
inline const auto cashOut = core::routeHandle<CashRangeArgs>("cash_out", parseCashRange);
inline const auto cashInHand = core::routeHandle<CashInHandArgs>("cash_in_hand", parseCashInHand);
inline const auto cashFlow = core::routeHandle<core::PermissionArgs>("cash_flow", core::parsePermissionRequired);
inline const auto fundTransfer =
    core::routeHandle<core::PermissionArgs>("fund_transfer", core::parsePermissionRequired);
inline const auto fundTransferEntry =
    core::routeHandle<FundTransferEntryArgs>("fund_transfer_entry", parseFundTransferEntry);
inline const auto fundTransferDetails =
    core::routeHandle<FundTransferDetailsArgs>("fund_transfer_details", parseFundTransferDetails);
inline const auto ownerCashList = core::routeHandle<OwnerCashListArgs>("owner_cash_in_out_list", parseOwnerCashList);
inline const auto ownerCashEntry =
    core::routeHandle<OwnerCashEntryArgs>("owner_cash_in_out_entry", parseOwnerCashEntry);
inline const auto ownerCashDetails =
    core::routeHandle<OwnerCashDetailsArgs>("owner_cash_in_out_details", parseOwnerCashDetails);
inline const auto cashCounterList =
    core::routeHandle<core::PermissionArgs>("cash_counter_list", core::parsePermissionRequired);
inline const auto totalOwnerCashList =
    core::routeHandle<TotalOwnerCashArgs>("total_owner_cash_in_out_list", parseTotalOwnerCash);
}  // namespace routes

}  // namespace cash
