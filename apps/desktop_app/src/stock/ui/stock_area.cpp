#include "stock/ui/stock_area.h"

#include "core/navigation/route_roles.h"
#include "stock/ui/stock_declared_routes.h"
#include "accounts/data/permission_repository.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "database/engine/database_client.h"
#include "parties/data/party_repository.h"
#include "settings/data/app_settings_source.h"
#include "stock/data/reuse_product_record.h"
#include "products/data/product_repository.h"
#include "stock/data/stock_repository.h"
#include "stock/ui/damaged_product_routes.h"
#include "stock/ui/stock_adjustment_routes.h"
#include "stock/ui/reuse_product_pages.h"
#include "stock/ui/stock_details_route.h"
#include "stock/ui/stock_route_args.h"
#include "stock/ui/warranty_routes.h"

namespace stock {
namespace {

// The factories run later than this function, so they capture the address of the database client
// by value. The client must outlive the provider container. Repositories shared with other areas
// go through provideIfMissing, so a registration made earlier by another area is kept.
void provideRepositories(const core::AppServices& s) {
    core::Providers& r = s.repositories;
    database::engine::DatabaseClient* db = &s.databaseClient;
    r.provide<StockRepository>([db](core::Providers&) { return std::make_unique<StockRepository>(*db); });
    // The product details read the batches through it.
    r.provide<products::BatchStockSource>([db](core::Providers&) -> std::unique_ptr<products::BatchStockSource> {
        return std::make_unique<StockRepository>(*db);
    });
    // The products area provides the same repository when it registers.
    core::provideIfMissing<products::ProductRepository>(r, db);
    // Reuse records belong to this area alone in the code here, so they are provided directly and
    // not with provideIfMissing.
    r.provide<ReuseProductRecordRepository>(
        [db](core::Providers&) { return std::make_unique<ReuseProductRecordRepository>(*db); });
    // The customers of the record entry; the parties area provides the same repository when it registers.
    core::provideIfMissing<parties::PartyRepository>(r, db);
    r.provide<DamagedProductRepository>(
        [db](core::Providers&) { return std::make_unique<DamagedProductRepository>(*db); });
    core::provideIfMissing<catalogue::UnitRepository>(r, db);
    core::provideIfMissing<books::TransactionRepository>(r, db);
    r.provide<StockLedgerRepository>([db](core::Providers&) { return std::make_unique<StockLedgerRepository>(*db); });
    r.provide<StockListRepository>([db](core::Providers&) { return std::make_unique<StockListRepository>(*db); });
    core::provideIfMissing<catalogue::ProductCategoryRepository>(r, db);
    // This repository also needs the transaction repository, which its factory takes from the
    // container it is handed. The lookup happens when the factory runs, so it relies on the
    // transaction repository having been registered by then, as is done above.
    r.provide<StockAdjustmentRepository>([db](core::Providers& p) {
        return std::make_unique<StockAdjustmentRepository>(*db, p.get<books::TransactionRepository>());
    });
    core::provideIfMissing<catalogue::ProductBrandRepository>(r, db);
    r.provide<WarrantyRepository>([db](core::Providers&) { return std::make_unique<WarrantyRepository>(*db); });
}

}  // namespace

void registerStockArea(core::AreaRegistry& registry, const core::AppServices& services) {
    registry.beginArea(stockRoutes());
    core::RouteRoles& roles = core::routeRoles(services.repositories);
    roles.claim(core::RouteRole::damagedProductEntry, routes::damagedProductEntry.name);
    roles.claim(core::RouteRole::stockList, routes::stockList.name);
    roles.claim(core::RouteRole::expiringProductList, routes::expiringProductList.name);
    provideRepositories(services);
    core::Providers* p = &services.repositories;
    const core::RouteSessionSource session = registry.session();
    auto businessId = [session] { return session ? session().businessId : QString(); };
    auto userId = [session] { return session ? session().userId : QString(); };

    // The write right of the warranty menu; none, or a failed read, grants nothing.
    auto canWriteWarranty = [p, session] {
        if (!session || !p->has<accounts::PermissionRepository>()) return false;
        const core::RouteSession s = session();
        const auto found = p->get<accounts::PermissionRepository>().permissionForRoute(
            accounts::PermissionViewer{s.userId, s.businessId}, QStringLiteral("warranty_list"));
        return found.ok() && found.value().has_value() && found.value()->isWrite;
    };
    attachWarrantyRoutes(registry,
                         {.warranties = [p]() -> WarrantyRepository& { return p->get<WarrantyRepository>(); },
                          .sales = [p]() -> const WarrantySaleSource& { return p->get<WarrantySaleSource>(); },
                          .businessId = businessId,
                          .userId = userId,
                          .canWrite = canWriteWarranty});
    // The rights of a menu by its route; none, or a failed read, grants nothing.
    // The rights of a menu by its route; none, or a failed read, grants nothing.
    auto permissionOfRoute = [p, session](const QString& route) {
        if (!session || !p->has<accounts::PermissionRepository>()) return core::MenuPermission{};
        const core::RouteSession s = session();
        const auto found = p->get<accounts::PermissionRepository>().permissionForRoute(
            accounts::PermissionViewer{s.userId, s.businessId}, route);
        return found.ok() && found.value().has_value() ? *found.value() : core::MenuPermission{};
    };
    auto canWriteRoute = [p, session](const QString& route) {
        if (!session || !p->has<accounts::PermissionRepository>()) return false;
        const core::RouteSession s = session();
        const auto found = p->get<accounts::PermissionRepository>().permissionForRoute(
            accounts::PermissionViewer{s.userId, s.businessId}, route);
        return found.ok() && found.value().has_value() && found.value()->isWrite;
    };
    attachDamagedProductRoutes(
        registry,
        {.damages = [p]() -> DamagedProductRepository& { return p->get<DamagedProductRepository>(); },
         .stock = [p]() -> StockRepository& { return p->get<StockRepository>(); },
         .units = [p]() -> catalogue::UnitRepository& { return p->get<catalogue::UnitRepository>(); },
         .transactions = [p]() -> books::TransactionRepository& { return p->get<books::TransactionRepository>(); },
         .businessId = businessId,
         .userId = userId,
         .manageStock = [p] { return settings::appSettingsOf(*p).businessSettingFlags().manageStock; },
         .canWrite = [canWriteRoute] { return canWriteRoute(QStringLiteral("damaged_product_list")); }});
    attachStockAdjustmentRoutes(
        registry,
        {.ledger = [p]() -> StockLedgerRepository& { return p->get<StockLedgerRepository>(); },
         .brands = [p]() -> catalogue::ProductBrandRepository& { return p->get<catalogue::ProductBrandRepository>(); },
         .adjustments = [p]() -> StockAdjustmentRepository& { return p->get<StockAdjustmentRepository>(); },
         .stock = [p]() -> StockRepository& { return p->get<StockRepository>(); },
         .transactions = [p]() -> books::TransactionRepository& { return p->get<books::TransactionRepository>(); },
         .businessId = businessId,
         .userId = userId,
         .stockPermission = [permissionOfRoute] { return permissionOfRoute(QStringLiteral("stock_list")); },
         .stockList = [p]() -> StockListRepository& { return p->get<StockListRepository>(); },
         .categories = [p]() -> catalogue::ProductCategoryRepository& {
             return p->get<catalogue::ProductCategoryRepository>();
         },
         .draftOrders = [p]() -> DraftPurchaseOrders* {
             return p->has<DraftPurchaseOrders>() ? &p->get<DraftPurchaseOrders>() : nullptr;
         },
         .parties = [p]() -> parties::PartyRepository* {
             return p->has<parties::PartyRepository>() ? &p->get<parties::PartyRepository>() : nullptr;
         }});
    attachStockDetailsRoute(
        registry, {.products = [p]() -> products::ProductRepository& { return p->get<products::ProductRepository>(); },
                   .stock = [p]() -> StockRepository& { return p->get<StockRepository>(); },
                   .businessId = businessId,
                   .picturePath =
                       [p](const QString& name) {
                           if (name.isEmpty() || !p->has<core::FileRepository>()) return QString();
                           return p->get<core::FileRepository>().attachmentLocalPath(name, QStringLiteral(".jpg"));
                       }});
    registry.attach<core::PermissionArgs>(
        routes::reuseProductHistory,
        [p, businessId](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            auto openEntry = [navigator](const std::optional<ReuseProductRecord>& record) {
                QMap<QString, std::any> values;
                if (record) {
                    if (record->party)
                        values.insert(
                            QStringLiteral("party"),
                            core::Ref<parties::Party>(std::make_shared<const parties::Party>(*record->party)));
                    values.insert(QStringLiteral("entry"),
                                  core::Ref<ReuseProductRecord>(std::make_shared<const ReuseProductRecord>(*record)));
                }
                navigator->push(QStringLiteral("reuse_product_record_entry"),
                                values.isEmpty() ? core::RouteExtras::none() : core::RouteExtras::map(values));
            };
            const ReuseRights rights{args.permission.isWrite, args.permission.isDelete};
            return new ReuseProductHistoryPage(std::make_unique<ReuseProductHistoryCubit>(
                                                   p->get<ReuseProductRecordRepository>(), businessId(), rights),
                                               std::move(openEntry));
        });
    registry.attach<ReuseProductRecordEntryArgs>(
        routes::reuseProductRecordEntry,
        [p, businessId, userId](core::RouteContext& context, const ReuseProductRecordEntryArgs& args) -> QWidget* {
            std::optional<parties::Party> party;
            if (args.party) party = *args.party;
            std::optional<ReuseProductRecord> entry;
            if (args.entry) entry = *args.entry;
            core::Navigator* navigator = &context.navigator;
            auto cubit = std::make_unique<ReuseProductRecordEntryCubit>(p->get<parties::PartyRepository>(),
                                                                        p->get<ReuseProductRecordRepository>(),
                                                                        businessId(), userId(), party, entry);
            return new ReuseProductRecordEntryPage(std::move(cubit), party.has_value(),
                                                   [navigator] { navigator->pop(); });
        });
}

}  // namespace stock
