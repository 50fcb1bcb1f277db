#pragma once
// Routes of purchases and purchase returns, purchase orders and invoice scans, the purchase SMS,
// the cash book and expenses and other income (declared here, read by their areas).
#include "core/navigation/routes/sale_routes.h"

namespace core {

struct PurchaseEntryArgs {
    Ref<purchases::Purchase> entry;  // empty: a new purchase
    MenuPermission permission;
    Ref<parties::Party> fromParty;  // the supplier
    bool pop = false;
};
using PurchaseDetailsArgs = EntryRequiredArgs<purchases::Purchase>;
using PurchaseReturnDetailsArgs = EntryRequiredArgs<purchases::PurchaseReturn>;
using TotalPurchaseListArgs = TotalListArgs<purchases::PurchaseType>;
using TotalPurchaseReturnArgs = TotalListArgs<purchases::PurchaseReturnType>;

struct PurchaseReturnEntryArgs {
    Ref<purchases::PurchaseReturn> entry;  // empty: a new return
    QString voucherNo;
    bool sendSms = false;  // the business setting when the page opens
};

Parsed<PurchaseEntryArgs> parsePurchaseEntry(const RouteExtras& extras);
Parsed<PurchaseDetailsArgs> parsePurchaseDetails(const RouteExtras& extras);
Parsed<TotalPurchaseListArgs> parseTotalPurchaseList(const RouteExtras& extras);
// "/purchase_return_list": the map is required too, and its absence shows the error page.
Parsed<PermissionArgs> parsePurchaseReturnList(const RouteExtras& extras);
Parsed<PurchaseReturnEntryArgs> parsePurchaseReturnEntry(const RouteExtras& extras, const RouteSession& session);
Parsed<PurchaseReturnDetailsArgs> parsePurchaseReturnDetails(const RouteExtras& extras);
Parsed<TotalPurchaseReturnArgs> parseTotalPurchaseReturn(const RouteExtras& extras);

void addPurchaseRoutes(RouteTable& table, const RouteSessionSource& session);

}  // namespace core
