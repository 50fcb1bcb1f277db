#pragma once
// The returns area's entry point: its repositories and the sale return pages on
// "sale_return_entry", "sale_return_list", "sale_return_details", "total_sale_return" and "installment".
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"
#include "returns/state/installment_sms.h"
#include "returns/data/sale_return_models.h"
#include "returns/ui/sale_return_entry_page.h"

#include <any>
#include <functional>

namespace core {
class Navigator;
}

namespace returns {

using SaleReturnDetailsArgs = core::EntryRequiredArgs<SaleReturn>;
using TotalSaleReturnArgs = core::TotalListArgs<SaleReturnType>;
struct SaleReturnEntryArgs {
    core::Ref<SaleReturn> entry;  // empty: a new return
    QString defaultReturnNo;
};

// The return to edit as the whole extras (none: a new one), and a new number from the session's user.
core::Parsed<SaleReturnEntryArgs> parseSaleReturnEntry(const core::RouteExtras& extras,
                                                       const core::RouteSession& session);
// "map required; entry: SaleReturn, required; permission: required".
core::Parsed<SaleReturnDetailsArgs> parseSaleReturnDetails(const core::RouteExtras& extras);
// A ranged total list under the sales menu.
core::Parsed<TotalSaleReturnArgs> parseTotalSaleReturn(const core::RouteExtras& extras);

namespace routes {
inline const auto saleReturnEntry = core::routeHandle<SaleReturnEntryArgs>("sale_return_entry", parseSaleReturnEntry);
inline const auto saleReturnList =
    core::routeHandle<core::PermissionArgs>("sale_return_list", core::parsePermissionElseError);
inline const auto saleReturnDetails =
    core::routeHandle<SaleReturnDetailsArgs>("sale_return_details", parseSaleReturnDetails);
inline const auto installment = core::routeHandle<core::PermissionArgs>("installment", core::parsePermissionElseError);
inline const auto totalSaleReturn = core::routeHandle<TotalSaleReturnArgs>("total_sale_return", parseTotalSaleReturn);
}  // namespace routes

// The sale return menu, whose write right a save needs.
inline const QString kSaleReturnMenuKey = QStringLiteral("sales_return");

// What the pages read of other areas: the settings, the charge entry dialog and the payments' SMS
// sender for installment receipts (it outlives every page), and printing.
struct ReturnAreaHooks {
    bool creditLimit = false;  // "credit_limit"
    bool sendSms = false;      // "send_sms"
    int decimals = 2;          // the device's decimal places
    std::function<void(QWidget* over)> addCharge;
    InstallmentSmsSender* installmentSms = nullptr;
    // Prints the payment that collected an installment; none: the installment list has no print.
    std::function<void(const sales::SaleInstallment&)> printInstallment;
    // The extra of "print_invoice" for a return: its invoice or receipt, as the device's setting
    // chooses (none: the list and the details cannot print).
    std::function<std::any(const SaleReturn&)> printPageExtra;
};

// Provides the sale entry's installment plan dialog (sales::InstallmentPlanDialog).
void registerReturnsArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace returns
