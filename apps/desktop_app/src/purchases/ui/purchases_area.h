#pragma once
// The purchases area's entry point: its repositories and the pages it attaches to its routes.
#include "core/navigation/area_registry.h"
#include "parties/data/party_models.h"
#include "purchases/data/purchase_models.h"
#include "purchases/data/purchase_return_models.h"
#include "core/startup/app_services.h"
#include "purchases/ui/purchase_entry_page.h"

#include <QFuture>

#include <functional>

namespace core {
class Navigator;
}

namespace purchases {

struct PurchaseEntryArgs {
    core::Ref<Purchase> entry;  // empty: a new purchase
    core::MenuPermission permission;
    core::Ref<parties::Party> fromParty;  // the supplier
    bool pop = false;
};
using PurchaseDetailsArgs = core::EntryRequiredArgs<Purchase>;
using PurchaseReturnDetailsArgs = core::EntryRequiredArgs<PurchaseReturn>;
using TotalPurchaseListArgs = core::TotalListArgs<PurchaseType>;
using TotalPurchaseReturnArgs = core::TotalListArgs<PurchaseReturnType>;
struct PurchaseReturnEntryArgs {
    core::Ref<PurchaseReturn> entry;  // empty: a new return
    QString voucherNo;
    bool sendSms = false;  // the business setting when the page opens
};

// "map required; entry: optional; permission: required; from_party, pop: optional".
core::Parsed<PurchaseEntryArgs> parsePurchaseEntry(const core::RouteExtras& extras);
core::Parsed<PurchaseDetailsArgs> parsePurchaseDetails(const core::RouteExtras& extras);
core::Parsed<TotalPurchaseListArgs> parseTotalPurchaseList(const core::RouteExtras& extras);
// "/purchase_return_list": the map is required too, and its absence shows the error page.
core::Parsed<core::PermissionArgs> parsePurchaseReturnList(const core::RouteExtras& extras);
core::Parsed<PurchaseReturnEntryArgs> parsePurchaseReturnEntry(const core::RouteExtras& extras,
                                                               const core::RouteSession& session);
core::Parsed<PurchaseReturnDetailsArgs> parsePurchaseReturnDetails(const core::RouteExtras& extras);
core::Parsed<TotalPurchaseReturnArgs> parseTotalPurchaseReturn(const core::RouteExtras& extras);

namespace routes {
inline const auto purchaseEntry = core::routeHandle<PurchaseEntryArgs>("purchase_entry", parsePurchaseEntry);
inline const auto purchaseList = core::routeHandle<core::PermissionArgs>("purchase_list", core::parsePermissionElseError);
inline const auto purchaseDetails = core::routeHandle<PurchaseDetailsArgs>("purchase_details", parsePurchaseDetails);
inline const auto totalPurchaseList =
    core::routeHandle<TotalPurchaseListArgs>("total_purchase_list", parseTotalPurchaseList);
inline const auto purchaseReturnEntry =
    core::routeHandle<PurchaseReturnEntryArgs>("purchase_return_entry", parsePurchaseReturnEntry);
inline const auto purchaseReturnList =
    core::routeHandle<core::PermissionArgs>("purchase_return_list", parsePurchaseReturnList);
inline const auto purchaseReturnDetails =
    core::routeHandle<PurchaseReturnDetailsArgs>("purchase_return_details", parsePurchaseReturnDetails);
inline const auto totalPurchaseReturn =
    core::routeHandle<TotalPurchaseReturnArgs>("total_purchase_return", parseTotalPurchaseReturn);
}  // namespace routes

// The menu whose rights the purchase return screens follow.
inline const QString kPurchaseReturnMenuKey = QStringLiteral("purchase_return");

// The settings the entry follows, read when the page is built.
struct PurchaseEntrySettings {
    int decimalPlaces = 2;
    bool creditLimit = false;  // "credit_limit"
    bool sendSms = false;      // "send_sms"
    bool itemWiseDiscount = false;  // "purchase_show_item_wise_discount"
};

// What the entries read of other areas: their dialogs and the settings.
struct PurchaseAreaHooks {
    PurchaseEntrySettings settings;
    QString userName;
    std::function<void(QWidget* over, std::function<void(std::optional<parties::Party>)> done)> addSupplier;
    std::function<void(QWidget* over)> addCharge;
    std::function<QString()> pickImage;
    // Prints a saved purchase without the print page; a refusal fails the future with its text.
    // None: the print buttons stay hidden.
    std::function<QFuture<void>(const Purchase&)> printPurchase;
};

// Attaches the pages the area has; the other purchase routes keep core's pages until theirs come.
void registerPurchasesArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace purchases
