#pragma once
// The purchases area's entry point: its repositories and the pages it attaches to core's routes.
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/purchase_routes.h"
#include "core/startup/app_services.h"
#include "purchases/ui/purchase_entry_page.h"

#include <QFuture>

#include <functional>

namespace core {
class Navigator;
}

namespace purchases {

namespace routes {
inline const auto purchaseEntry =
    core::routeHandle<core::PurchaseEntryArgs>("purchase_entry", core::parsePurchaseEntry);
inline const auto purchaseList = core::routeHandle<core::PermissionArgs>("purchase_list", core::parsePermissionElseError);
inline const auto purchaseDetails =
    core::routeHandle<core::PurchaseDetailsArgs>("purchase_details", core::parsePurchaseDetails);
inline const auto totalPurchaseList =
    core::routeHandle<core::TotalPurchaseListArgs>("total_purchase_list", core::parseTotalPurchaseList);
inline const auto purchaseReturnEntry =
    core::routeHandle<core::PurchaseReturnEntryArgs>("purchase_return_entry", core::parsePurchaseReturnEntry);
inline const auto purchaseReturnList =
    core::routeHandle<core::PermissionArgs>("purchase_return_list", core::parsePurchaseReturnList);
inline const auto purchaseReturnDetails =
    core::routeHandle<core::PurchaseReturnDetailsArgs>("purchase_return_details", core::parsePurchaseReturnDetails);
inline const auto totalPurchaseReturn =
    core::routeHandle<core::TotalPurchaseReturnArgs>("total_purchase_return", core::parseTotalPurchaseReturn);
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
