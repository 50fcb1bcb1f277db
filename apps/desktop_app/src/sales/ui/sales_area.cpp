/*
 * Sets up the sales area: declares its routes, claims their roles, fills the shared repository
 * container and attaches the list and entry pages. Repositories reach the pages as lambdas that
 * look them up in the container when called, so other areas may provide theirs after this one
 * registers. The session and the settings are read the same way, at the moment of use. The
 * container's address is held by those lambdas, so it must outlive the pages. The list's
 * dependencies are built first, because the entry's reuse many of them.
 */
#include "sales/ui/sales_area.h"

#include "sales/ui/sale_route_args.h"
#include "sales/ui/sales_declared_routes.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/route_roles.h"
#include "core/navigation/voucher_openers.h"
#include "database/engine/database_client.h"
#include "parties/data/party_dialogs.h"
#include "sales/data/installment_plan_dialog.h"
#include "sales/data/sale_warranty_source.h"
#include "sales/state/sale_entry_cubit.h"
#include "sales/state/sale_sms_service.h"
#include "settings/data/app_settings_source.h"
#include "sales/ui/sale_entry_routes.h"
#include "sales/ui/sale_list_routes.h"
#include "vouchers/entry/data/entry_repositories.h"

#include <QPointer>

namespace sales {
namespace {

// Another area may have provided the same type already, so the explicit entries below are added
// only when the container has none; a provider registered earlier is kept.
void provideRepositories(const core::AppServices& s) {
    core::Providers& r = s.repositories;
    database::engine::DatabaseClient* db = &s.databaseClient;
    using core::provideIfMissing;
    provideIfMissing<SaleRepository>(r, db);
    // The delete reads the sale's money rows; the cash area provides the same repository.
    provideIfMissing<books::TransactionRepository>(r, db);
    provideIfMissing<stock::ReuseProductRecordRepository>(r, db);
    // The stock area's warranty entry reads the sales through it.
    if (!r.has<stock::WarrantySaleSource>())
        r.provide<stock::WarrantySaleSource>(
            [](core::Providers& p) { return std::make_unique<SaleWarrantySource>(p.get<SaleRepository>()); });
    if (!r.has<core::OpenCarts>())
        r.provide<core::OpenCarts>([](core::Providers&) { return std::make_unique<core::OpenCarts>(); });
    if (!r.has<core::PagesAhead>())
        r.provide<core::PagesAhead>([](core::Providers&) { return std::make_unique<core::PagesAhead>(); });
}

// The sale's "+" adds a customer through the party screens' quick entry; "Set Installment " opens
// the returns area's plan dialog, whose Save hands the plan to the entry.
SaleAreaHooks saleAreaHooks(core::Providers* p, const core::RouteSessionSource& session) {
    SaleAreaHooks hooks;
    // The session is read when the dialog opens, not when the hook is built, so the new customer
    // gets the business and user signed in at that moment.
    hooks.addCustomer = [p, session](QWidget* over, std::function<void(const parties::Party&)> onAdded) {
        const core::RouteSession s = core::readSession(session);
        p->get<parties::PartyDialogs>().quickEntry(over, s.businessId, s.userId, parties::PartyType::customer,
                                                   [onAdded](const std::optional<parties::Party>& party) {
                                                       // An empty party means there is nothing to report,
                                                       // and the caller may have passed no callback; in
                                                       // both cases nothing happens.
                                                       if (party && onAdded) onAdded(*party);
                                                   });
    };
    hooks.showInstallmentPlanDialog = [p, session](QWidget* over, SaleEntryCubit& cubit, double due) {
        const core::RouteSession s = core::readSession(session);
        InstallmentPlanDialog::Request request;
        request.dueAmount = due;
        request.userId = s.userId;
        request.businessId = s.businessId;
        const settings::AppSettingsSource& app = settings::appSettingsOf(*p);
        // Without available settings the request keeps its own default for the decimals.
        if (app.available()) request.decimals = uikit::decimalDigitsOf(app.localSettings().decimalPoint);
        // The entry's present plan goes along with the request, so the dialog receives the
        // installments already set.
        request.installments = cubit.state().installments;
        // The plan can come back after the entry has been closed. The guarded pointer turns null
        // when the cubit is destroyed, and the plan is then dropped instead of reaching a dead
        // object.
        QPointer<SaleEntryCubit> entry(&cubit);
        p->get<InstallmentPlanDialog>().show(over, std::move(request),
                                             [entry](const std::vector<books::SaleInstallment>& plan) {
                                                 if (entry) entry->setSaleInstallments(plan);
                                             });
    };
    return hooks;
}

}  // namespace

// Opens the area with its declared routes first, then claims roles, provides services and attaches
// pages. Role names come from the route handles, so renaming a route in its handle carries over to
// the role.
void registerSalesArea(core::AreaRegistry& registry, const core::AppServices& services) {
    registry.beginArea(saleRoutes());
    core::RouteRoles& roles = core::routeRoles(services.repositories);
    roles.claim(core::RouteRole::saleEntry, routes::saleEntry.name);
    roles.claim(core::RouteRole::quickSale, routes::quickSale.name);
    roles.claim(core::RouteRole::saleList, routes::saleList.name);
    roles.claim(core::RouteRole::totalSaleList, routes::totalSaleList.name);
    provideRepositories(services);
    core::Providers* p = &services.repositories;
    SaleAreaHooks hooks = saleAreaHooks(p, registry.session());
    // The sale SMS through the messages area's one SMS service client.
    p->provide<SaleSmsService>([](core::Providers& from) -> std::unique_ptr<SaleSmsService> {
        return std::make_unique<ApiSaleSms>(from.get<messages::SmsRepository>(),
                                            from.get<messages::PartySmsRepository>());
    });
    // Lets other screens open a sale by its id: the sale is read through the repository and shown
    // by the details route. That route's name is written out here, so it must change together with
    // the handle in routes.
    core::voucherOpeners(*p).provide(
        QStringLiteral("sale"),
        {core::voucherRead([p](const QString& businessId, const QString& id) {
             return p->get<SaleRepository>().readSaleById(businessId, id);
         }),
         QStringLiteral("sale_details"), QStringLiteral("sales")});
    const core::RouteSessionSource session = registry.session();
    SaleListRouteDeps deps;
    deps.sales = [p]() -> SaleRepository& { return p->get<SaleRepository>(); };
    deps.businesses = [p]() -> accounts::BusinessRepository& { return p->get<accounts::BusinessRepository>(); };
    deps.transactions = [p]() -> books::TransactionRepository& { return p->get<books::TransactionRepository>(); };
    deps.reuseRecords = [p]() -> stock::ReuseProductRecordRepository& {
        return p->get<stock::ReuseProductRecordRepository>();
    };
    deps.menus = [p]() -> core::MenuRepository& { return p->get<core::MenuRepository>(); };
    // The session source may be an empty function; the ids are then empty strings rather than a
    // failed call.
    deps.businessId = [session] { return session ? session().businessId : QString(); };
    deps.userId = [session] { return session ? session().userId : QString(); };
    // The printing area provides the hooks when it registers.
    deps.printer = [p]() -> SalePrintHook* { return p->has<SalePrintHook>() ? &p->get<SalePrintHook>() : nullptr; };
    // Null tells the page that no challan printing is provided. The container is asked on each
    // call, so a hook added later is found.
    deps.challanPrinter = [p]() -> SaleChallanPrintHook* {
        return p->has<SaleChallanPrintHook>() ? &p->get<SaleChallanPrintHook>() : nullptr;
    };
    // The settings area's device and business settings.
    deps.settings = [p] {
        const settings::AppSettingsSource& app = settings::appSettingsOf(*p);
        // Until the settings can be read, the pages show by the struct's defaults: simple dates,
        // two decimals, no delivery challan and multi-tab sale on.
        return app.available() ? saleScreenSettingsOf(app.localSettings(), app.businessSettingFlags())
                               : SaleScreenSettings{};
    };
    // Each change goes through the same conversion as the first read, so both give comparable
    // values and followScreenSettings can skip a change that leaves them equal.
    deps.watchSettings = [p](std::function<void(const SaleScreenSettings&)> onSettings) -> core::Subscription {
        return settings::appSettingsOf(*p).watch(
            [onSettings = std::move(onSettings)](const settings::LocalSettings& local,
                                                 const settings::BusinessSettingFlags& flags) {
                onSettings(saleScreenSettingsOf(local, flags));
            });
    };
    deps.picturePath = [p](const QString& name) {
        // An empty path stands for no picture: either the name is empty or no file repository is
        // provided.
        if (name.isEmpty() || !p->has<core::FileRepository>()) return QString();
        return p->get<core::FileRepository>().attachmentLocalPath(name, QStringLiteral(".jpg"));
    };
    deps.roles = &core::routeRoles(*p);
    // Passed without a move, because the entry's dependencies below still copy from deps.
    attachSaleListRoutes(registry, deps);

    SaleEntryRouteDeps entry;
    // The lambdas capture these addresses by value, so they do not refer to this function's
    // parameter or locals after it returns. The services themselves must live as long as the
    // routes.
    database::engine::DatabaseClient* db = &services.databaseClient;
    core::ConnectivityService* connectivity = &services.connectivityService;
    entry.database = [db]() -> database::engine::DatabaseClient& { return *db; };
    entry.sales = deps.sales;
    entry.transactions = deps.transactions;
    entry.reuseRecords = deps.reuseRecords;
    entry.businesses = deps.businesses;
    entry.services = [p]() -> catalogue::ServiceRepository& { return p->get<catalogue::ServiceRepository>(); };
    entry.units = [p]() -> catalogue::UnitRepository& { return p->get<catalogue::UnitRepository>(); };
    entry.products = [p]() -> products::ProductRepository& { return p->get<products::ProductRepository>(); };
    entry.stock = [p]() -> stock::StockRepository& { return p->get<stock::StockRepository>(); };
    entry.payModes = [p]() -> settings::PayModeRepository& { return p->get<settings::PayModeRepository>(); };
    entry.parties = [p]() -> parties::PartyRepository& { return p->get<parties::PartyRepository>(); };
    entry.charges = [p]() -> settings::AdditionalChargeRepository& {
        return p->get<settings::AdditionalChargeRepository>();
    };
    entry.attachments = [p]() -> core::FileRepository& { return p->get<core::FileRepository>(); };
    entry.connectivity = [connectivity] { return connectivity; };
    entry.businessId = deps.businessId;
    entry.userId = deps.userId;
    entry.printer = deps.printer;
    entry.challanPrinter = deps.challanPrinter;
    entry.sms = [p]() -> SaleSmsService* { return p->has<SaleSmsService>() ? &p->get<SaleSmsService>() : nullptr; };
    entry.settings = deps.settings;
    entry.menus = deps.menus;
    entry.watchSettings = deps.watchSettings;
    // The hooks have no further use here, so both functions are moved out; hooks must not be
    // called after this.
    entry.addCustomer = std::move(hooks.addCustomer);
    entry.showInstallmentPlanDialog = std::move(hooks.showInstallmentPlanDialog);
    // Attached while openCarts and pagesAhead are still unset: those two are given to the sale
    // entry route only. Moving this call below them would hand them to the quick sale as well. The
    // entry is not moved here, since the next route needs it whole.
    attachQuickSaleRoute(registry, entry);
    entry.openCarts = [p]() -> core::OpenCarts& { return p->get<core::OpenCarts>(); };
    entry.pagesAhead = [p]() -> core::PagesAhead& { return p->get<core::PagesAhead>(); };
    // The last use of the dependencies, so they can be moved; a route attached after this needs
    // its own copy taken earlier.
    attachSaleEntryRoute(registry, std::move(entry));
}

}  // namespace sales
