/*
 * Fills the provider container with the shared repositories and the root's own services, then lets
 * each area register itself against the same registry and services. The serial history page draws
 * on products, stock, sales and purchases, so its factory is put together here and handed to the
 * products area as a hook. That factory looks up its repositories, voucher openers and routes when
 * a page is made or an entry is opened, not during registration. The container and the services
 * object are captured by address, so both must outlive the factories and the pages made from them.
 */
#include "app/app_areas.h"

#include "accounts/ui/accounts_area.h"
#include "app/account_wiring.h"
#include "app/camera_wiring.h"
#include "cash/ui/cash_area.h"
#include "catalogue/ui/catalogue_area.h"
#include "core/navigation/menu_repository.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_roles.h"
#include "core/navigation/voucher_openers.h"
#include "core/screens/core_screens.h"
#include "dashboard/ui/dashboard_area.h"
#include "expenses/ui/expenses_area.h"
#include "labels/ui/labels_area.h"
#include "messages/notes/ui/notes_area.h"
#include "messages/reminders/ui/reminders_area.h"
#include "messages/sms_templates/ui/sms_templates_area.h"
#include "messages/ui/sms_area.h"
#include "parties/ui/parties_area.h"
#include "printers/ui/printers_area.h"
#include "printing/ui/printing_area.h"
#include "products/data/product_repository.h"
#include "products/ui/product_bulk_update_area.h"
#include "products/ui/product_entry_area.h"
#include "products/ui/product_excel_import_area.h"
#include "products/ui/product_screens_area.h"
#include "products/ui/serial_history_page.h"
#include "purchase_orders/ui/purchase_orders_area.h"
#include "purchases/data/purchase_repository.h"
#include "purchases/ui/purchases_area.h"
#include "reports/ui/reports_area.h"
#include "returns/ui/returns_area.h"
#include "sales/data/sale_repository.h"
#include "sales/ui/sales_area.h"
#include "settings/ui/settings_area.h"
#include "stock/state/product_history_cubit.h"
#include "stock/ui/stock_area.h"

#include <any>
#include <optional>

namespace app {
namespace {

// The serial history page: the products area's page over the stock area's state object, with the
// sale and the purchase it names read through their areas' repositories.
products::ProductScreensHooks productScreensHooks(Providers* p, const RouteSessionSource& session) {
    products::ProductScreensHooks hooks;
    // The container is held as a pointer and the session source as a copy, because the hook runs
    // long after this function has returned. The menu permission argument is left unnamed and
    // unused: the permissions passed on to other pages come from the history state.
    hooks.serialNumberPage = [p, session](Navigator& navigator, const MenuPermission&) -> QWidget* {
        // Read once for each page, when it is opened. A page opened after a change of business
        // gets the new ids, while one already open keeps the ids it started with.
        const RouteSession s = readSession(session);
        using HistoryCubit = stock::ProductHistoryCubit<std::optional<purchases::Purchase>, std::optional<sales::Sale>>;
        const QString businessId = s.businessId;
        // Both loaders carry their own copy of the business id, since they are called after this
        // factory has ended. The cubit is a template over the two optional voucher types, so the
        // stock code need not name the sales or purchases areas.
        auto cubit = std::make_unique<HistoryCubit>(
            p->get<products::ProductRepository>(), p->get<MenuRepository>(), MenuViewer{s.userId, s.businessId},
            [p, businessId](const QString& id) {
                return p->get<purchases::PurchaseRepository>().getPurchaseById(businessId, id);
            },
            [p, businessId](const QString& id) {
                return p->get<sales::SaleRepository>().readSaleById(businessId, id);
            });
        // The callback outlives the reference parameter's scope, so it keeps a pointer; the
        // navigator itself must live as long as the page.
        Navigator* nav = &navigator;
        // The routes are their areas': the product details by its part, a voucher's details by
        // the opener of its kind.
        return new products::SerialNumberPage(
            std::move(cubit), [nav, p](const QString& which, HistoryCubit& history) {
                const auto& state = history.state();
                // The entry travels as std::any so that one function serves both voucher kinds.
                // The receiving route must take out exactly the type put in, for example
                // Ref<sales::Sale> for "sale". A kind without a registered opener opens nothing.
                auto open = [nav, p](const QString& kind, std::any entry, const MenuPermission& permission) {
                    if (const VoucherOpener* opener = voucherOpeners(*p).find(kind))
                        nav->push(opener->detailsRoute, RouteExtras::map({{QStringLiteral("entry"), std::move(entry)},
                                                                          {QStringLiteral("permission"), permission}}));
                };
                // A branch runs only if its record is loaded: "sale" while state.sale is empty
                // falls through all three tests and does nothing. The vouchers are copied into new
                // shared objects, so the details page does not depend on this page's state staying
                // alive.
                if (which == QLatin1String("product") && state.entry.productId)
                    nav->push(routeRoles(*p).routeOf(RouteRole::productDetails),
                              RouteExtras::map({{QStringLiteral("productId"), *state.entry.productId},
                                                {QStringLiteral("permission"), state.productPermission}}));
                else if (which == QLatin1String("sale") && state.sale)
                    open(QStringLiteral("sale"), Ref<sales::Sale>(std::make_shared<const sales::Sale>(*state.sale)),
                         state.salesPermission);
                else if (which == QLatin1String("purchase") && state.purchase)
                    open(QStringLiteral("purchase"),
                         Ref<purchases::Purchase>(std::make_shared<const purchases::Purchase>(*state.purchase)),
                         state.purchasePermission);
            });
    };
    return hooks;
}

}  // namespace

// Providers are filled before the first area registers, so an area can already rely on them during
// its own registration. Keep new shared services above the area calls.
void registerAreas(AreaRegistry& registry, const AppServices& services) {
    Providers& r = services.repositories;
    provideCoreRepositories(services);
    // The application root's own: the sync connector's view for the accounts area and the camera.
    r.provide<accounts::AccountSync>([s = &services](Providers&) -> std::unique_ptr<accounts::AccountSync> {
        // The factory reaches the connector and the storage through the address of `services`, so
        // that object must still exist whenever the factory runs.
        return std::make_unique<ConnectorAccountSync>(s->syncConnector, s->storageClient);
    });
    // The barcode scanner is asked for inside the factory, so registration alone does not touch
    // it.
    r.provide<products::ProductEntryScanner>([](Providers&) {
        return std::make_unique<products::ProductEntryScanner>(products::ProductEntryScanner{appBarcodeScanner()});
    });
    printers::providePrinterDevices(r);
    messages::provideSmsRepositories(services);
    registerCoreScreens(registry, services);
    printing::registerPrintingArea(registry, services);
    labels::registerLabelsArea(registry, services);
    accounts::registerAccountsArea(registry, services);
    settings::registerSettingsArea(registry, services);
    stock::registerStockArea(registry, services);
    catalogue::registerCatalogueArea(registry, services);
    sales::registerSalesArea(registry, services);
    products::registerProductEntryArea(registry, services);
    // The hooks need the container and the registry's session source, which is why this area takes
    // one argument more than its neighbours.
    products::registerProductScreensArea(registry, services, productScreensHooks(&r, registry.session()));
    products::registerProductExcelImportArea(registry, services);
    products::registerProductBulkUpdateArea(registry, services);
    parties::registerPartyScreensArea(registry, services);
    purchase_orders::registerPurchaseOrdersArea(registry, services);
    purchases::registerPurchasesArea(registry, services);
    returns::registerReturnsArea(registry, services);
    cash::registerCashArea(registry, services);
    expenses::registerExpensesArea(registry, services);
    reports::registerReportsArea(registry, services);
    messages::registerNotesArea(registry, services);
    messages::registerRemindersArea(registry, services);
    messages::registerSmsTemplatesArea(registry, services);
    messages::registerSmsArea(registry, services);
    dashboard::registerDashboardArea(registry, services);
}

}  // namespace app
