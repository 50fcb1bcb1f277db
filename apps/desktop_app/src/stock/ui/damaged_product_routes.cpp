/*
 * Registers the builders for the damaged product list and its entry form. The list opens the form
 * through the navigator, handing over the damage to edit or an empty reference for a new one, and
 * the form's builder unpacks that into the cubit's starting values.
 */
#include "stock/ui/damaged_product_routes.h"

#include "core/navigation/navigator.h"
#include "stock/ui/damaged_product_entry_page.h"
#include "stock/ui/damaged_product_list_page.h"
#include "stock/ui/stock_route_args.h"

namespace stock {

// Each builder keeps its own copy of `deps` and calls the getters when a page is built, so ids and
// rights are those of that moment, not of registration.
void attachDamagedProductRoutes(core::AreaRegistry& registry, DamagedProductRouteDeps deps) {
    registry.attach<core::PermissionArgs>(
        routes::damagedProductList,
        [deps](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            // The callbacks run long after the builder has returned, so they hold the navigator's
            // address; it must outlive the page.
            core::Navigator* navigator = &context.navigator;
            DamagedProductListPage::Actions actions;
            actions.openEntry = [navigator](const std::optional<DamagedProduct>& damage) {
                QMap<QString, std::any> values;
                // The key is present in both cases. The damage is copied into shared ownership, so
                // it does not depend on the list's row.
                values.insert(QStringLiteral("entry"),
                              damage ? core::Ref<DamagedProduct>(std::make_shared<const DamagedProduct>(*damage))
                                     : core::Ref<DamagedProduct>{});
                navigator->push(QStringLiteral("damaged_product_entry"), core::RouteExtras::map(values));
            };
            actions.openStockDetails = [navigator](const QString& productId) {
                navigator->push(QStringLiteral("stock_details"), core::RouteExtras::value(productId));
            };
            return new DamagedProductListPage(
                std::make_unique<DamagedProductListCubit>(deps.damages(), deps.transactions(), deps.businessId(),
                                                          args.permission.isDelete),
                {args.permission.isRead, args.permission.isWrite, args.permission.isDelete}, std::move(actions));
        });
    registry.attach<DamagedProductEntryArgs>(
        routes::damagedProductEntry,
        [deps](core::RouteContext& context, const DamagedProductEntryArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            std::optional<DamagedProduct> entry;
            if (args.entry) entry = *args.entry;
            std::optional<products::Product> product;
            if (args.product) product = *args.product;
            return new DamagedProductEntryPage(
                std::make_unique<DamagedProductEntryCubit>(
                    DamagedProductEntryRepositories{deps.units(), deps.damages(), deps.transactions(), deps.stock()},
                    DamagedProductEntryContext{.userId = deps.userId(),
                                               .businessId = deps.businessId(),
                                               .manageStock = deps.manageStock && deps.manageStock(),
                                               .canWrite = deps.canWrite && deps.canWrite()},
                    std::move(entry), std::move(product)),
                [navigator] { navigator->pop(); });
        });
}

}  // namespace stock
