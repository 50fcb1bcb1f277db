#pragma once
// The "sale_entry" route: its page over the repositories, the settings and the hooks the
// builder reads when it builds the page.
#include "accounts/data/business_repository.h"
#include "books/data/transaction_repository.h"
#include "catalogue/data/service_repository.h"
#include "catalogue/data/unit_repository.h"
#include "core/attachments/file_repository.h"
#include "core/foundation/open_carts.h"
#include "core/navigation/area_registry.h"
#include "core/navigation/pages_ahead.h"
#include "core/network/connectivity_service.h"
#include "parties/data/party_repository.h"
#include "products/data/product_repository.h"
#include "core/navigation/menu_repository.h"
#include "sales/data/sale_repository.h"
#include "sales/state/sale_entry_hooks.h"
#include "sales/ui/sale_screen_settings.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "stock/data/reuse_product_record.h"
#include "sales/data/sale_printers.h"
#include "stock/data/stock_repository.h"

#include <functional>

namespace sales {

class SaleEntryCubit;

struct SaleEntryRouteDeps {
    std::function<database::engine::DatabaseClient&()> database;
    std::function<SaleRepository&()> sales;
    std::function<books::TransactionRepository&()> transactions;
    std::function<stock::ReuseProductRecordRepository&()> reuseRecords;
    std::function<catalogue::ServiceRepository&()> services;
    std::function<catalogue::UnitRepository&()> units;
    std::function<products::ProductRepository&()> products;
    std::function<stock::StockRepository&()> stock;
    std::function<accounts::BusinessRepository&()> businesses;
    std::function<settings::PayModeRepository&()> payModes;
    std::function<parties::PartyRepository&()> parties;
    std::function<settings::AdditionalChargeRepository&()> charges;
    std::function<core::FileRepository&()> attachments;
    std::function<core::ConnectivityService*()> connectivity;
    std::function<QString()> businessId;
    std::function<QString()> userId;
    // Null: a print request just saves; no SMS service keeps "Send SMS" off.
    std::function<SalePrintHook*()> printer;
    // Null: no "Print Delivery Challan" on the panel.
    std::function<SaleChallanPrintHook*()> challanPrinter;
    std::function<SaleSmsService*()> sms;
    std::function<SaleScreenSettings()> settings;
    // The quick sale reads the sales menu's right itself (its route carries none) and follows
    // the device setting that keeps the display on.
    std::function<core::MenuRepository&()> menus;
    SaleScreenSettingsWatch watchSettings;
    // The "+" beside the customer (none: no "+").
    std::function<void(QWidget* context, std::function<void(const parties::Party&)> onAdded)> addCustomer;
    std::function<void(QWidget* context, SaleEntryCubit& cubit, double due)> showInstallmentPlanDialog;
    // Told how to count the carts that hold lines (none: nobody asks).
    std::function<core::OpenCarts&()> openCarts;
    // Told how to build the counter's next fresh sale ahead of its opening (none: nobody asks).
    std::function<core::PagesAhead&()> pagesAhead;
};

void attachSaleEntryRoute(core::AreaRegistry& registry, SaleEntryRouteDeps deps);
// "quick_sale": the quick sale page over the same repositories.
void attachQuickSaleRoute(core::AreaRegistry& registry, SaleEntryRouteDeps deps);

}  // namespace sales
