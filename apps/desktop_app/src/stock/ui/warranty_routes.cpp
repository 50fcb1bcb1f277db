/*
 * Binds the warranty list, entry and details routes to builders that make each page together with
 * its cubit. The builders keep a copy of the deps and call them on every build, so repositories
 * and ids are read when a page opens, not when the routes are attached. Pages move on through
 * callbacks that push or pop on the navigator of their route context.
 */
#include "stock/ui/warranty_routes.h"

#include "core/navigation/navigator.h"
#include "stock/ui/stock_route_args.h"
#include "stock/ui/warranty_details_page.h"
#include "stock/ui/warranty_entry_page.h"
#include "stock/ui/warranty_list_page.h"

namespace stock {

void attachWarrantyRoutes(core::AreaRegistry& registry, WarrantyRouteDeps deps) {
    registry.attach<core::PermissionArgs>(
        routes::warrantyList, [deps](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            // The callbacks run after this builder has returned, so they capture the navigator's
            // address and not the context reference; the navigator has to outlive the page.
            core::Navigator* navigator = &context.navigator;
            WarrantyListPage::Actions actions;
            actions.openEntry = [navigator] { navigator->push(QStringLiteral("warranty_entry")); };
            // The id travels as the whole extras, not under a map key, because
            // parseWarrantyDetails reads it that way.
            actions.openDetails = [navigator](const QString& id) {
                navigator->push(QStringLiteral("warranty_details"), core::RouteExtras::value(id));
            };
            return new WarrantyListPage(
                std::make_unique<WarrantyListCubit>(deps.warranties(), deps.businessId(),
                                                    WarrantyRights{args.permission.isWrite, args.permission.isDelete}),
                std::move(actions));
        });
    registry.attach<core::NoArgs>(routes::warrantyEntry,
                                  [deps](core::RouteContext& context, const core::NoArgs&) -> QWidget* {
                                      core::Navigator* navigator = &context.navigator;
                                      // An unset canWrite gives no write right; the && also keeps
                                      // an empty std::function from being called, which would
                                      // throw. The right is evaluated once, while the page is
                                      // being built.
                                      return new WarrantyEntryPage(
                                          std::make_unique<WarrantyEntryCubit>(deps.sales(), deps.warranties(),
                                                                               deps.userId(), deps.businessId(),
                                                                               deps.canWrite && deps.canWrite()),
                                          [navigator] { navigator->pop(); });
                                  });
    registry.attach<WarrantyDetailsArgs>(
        routes::warrantyDetails, [deps](core::RouteContext& context, const WarrantyDetailsArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            return new WarrantyDetailsPage(
                std::make_unique<WarrantyDetailsCubit>(deps.warranties(), deps.businessId(), args.warrantyDetailId,
                                                       deps.userId(), deps.canWrite && deps.canWrite()),
                [navigator] { navigator->pop(); });
        });
}

}  // namespace stock
