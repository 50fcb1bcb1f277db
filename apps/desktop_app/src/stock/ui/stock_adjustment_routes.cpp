#include "stock/ui/stock_adjustment_routes.h"

#include "core/navigation/navigator.h"
#include "stock/ui/add_to_draft_purchase_order_dialog.h"
#include "stock/ui/bulk_stock_adjustment_page.h"
#include "stock/ui/stock_adjustment_history_page.h"
#include "stock/ui/expiring_product_list_page.h"
#include "stock/ui/stock_list_page.h"
#include "stock/ui/stock_route_args.h"

namespace stock {

void attachStockAdjustmentRoutes(core::AreaRegistry& registry, StockAdjustmentRouteDeps deps) {
    registry.attach<core::PermissionArgs>(
        routes::bulkStockAdjustment,
        [deps](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            const QString businessId = deps.businessId();
            auto cubit = std::make_unique<BulkStockAdjustmentCubit>(
                BulkStockAdjustmentDeps{.ledger = deps.ledger(),
                                        .brands = deps.brands(),
                                        .saveOperations = bulkSaveOperations(deps.adjustments(), deps.stock(),
                                                                             deps.transactions(), businessId),
                                        .businessId = businessId,
                                        .userId = deps.userId()},
                args.permission);
            return new BulkStockAdjustmentPage(std::move(cubit), [navigator] { navigator->pop(); });
        });
    registry.attach<RedirectArgs>(
        routes::stockList, [deps](core::RouteContext& context, const RedirectArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            StockListPage::Actions actions;
            actions.openBulkAdjustment = [navigator](const core::MenuPermission& permission) {
                QMap<QString, std::any> values;
                values.insert(QStringLiteral("permission"), permission);
                navigator->push(QStringLiteral("bulk_stock_adjustment"), core::RouteExtras::map(values));
            };
            actions.openAdjustmentHistory = [navigator] { navigator->push(QStringLiteral("stock_adjustment_history")); };
            actions.openStockDetails = [navigator](const QString& productId) {
                navigator->push(QStringLiteral("stock_details"), core::RouteExtras::value(productId));
            };
            StockListDeps listDeps{.stock = deps.stockList(),
                                   .brands = deps.brands(),
                                   .categories = deps.categories(),
                                   .businessId = deps.businessId(),
                                   .permission = deps.stockPermission ? deps.stockPermission() : core::MenuPermission{}};
            DraftPurchaseOrders* orders = deps.draftOrders ? deps.draftOrders() : nullptr;
            parties::PartyRepository* parties = deps.parties ? deps.parties() : nullptr;
            if (orders) {
                const QString businessId = listDeps.businessId;
                listDeps.watchDraftQuantities = [orders, businessId](auto onData) {
                    return orders->watchDraftQuantities(businessId, std::move(onData));
                };
            }
            if (orders && parties) {
                const QString businessId = listDeps.businessId;
                const QString userId = deps.userId ? deps.userId() : QString();
                actions.addToDraftPurchaseOrder = [orders, parties, businessId, userId](
                                                      QWidget* page, const StockListItem& item,
                                                      const QList<catalogue::ProductBrand>& brands) {
                    showAddToDraftPurchaseOrderDialog(page, item, brands, {*orders, *parties, businessId, userId});
                };
            }
            return new StockListPage(std::make_unique<StockListCubit>(std::move(listDeps), args.redirectFrom),
                                     std::move(actions));
        });
    registry.attach<RedirectArgs>(
        routes::expiringProductList, [deps](core::RouteContext& context, const RedirectArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            return new ExpiringProductListPage(
                std::make_unique<ExpiringProductListCubit>(deps.businessId(), args.redirectFrom, deps.stock()),
                args.redirectFrom, [navigator](const QString& productId) {
                    navigator->push(QStringLiteral("stock_details"), core::RouteExtras::value(productId));
                });
        });
    for (const auto& handle : {routes::stockAdjustment, routes::stockAdjustmentHistory})
        registry.attach<core::NoArgs>(handle, [deps](core::RouteContext&, const core::NoArgs&) -> QWidget* {
            return new StockAdjustmentHistoryPage(std::make_unique<StockAdjustmentHistoryCubit>(
                deps.adjustments(), deps.businessId(),
                deps.stockPermission ? deps.stockPermission() : core::MenuPermission{}));
        });
}

}  // namespace stock
