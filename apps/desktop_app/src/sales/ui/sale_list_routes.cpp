/*
 * Registers builders that turn the three sale routes into pages. One shared copy of the
 * dependencies serves all of them, and each builder calls its getters when the route is opened, so
 * a page gets the repositories, business and settings of that moment. Navigation goes into
 * callbacks handed to the page, which pass the sale and the menu permission on as route extras.
 * The page then takes over the cubit made for it.
 */
#include "sales/ui/sale_list_routes.h"

#include "core/navigation/navigator.h"
#include "sales/ui/sale_details_page.h"
#include "sales/ui/sale_list_page.h"
#include "sales/ui/sale_route_args.h"
#include "sales/ui/total_sale_list_page.h"

#include <QMap>

#include <any>
#include <memory>

namespace sales {

namespace sale_list_route_parts {

// The extras hold "permission" in every case and "entry" only with a sale, so a missing "entry" is
// how the opened route learns of a new one. The sale is copied into its own shared object and does
// not depend on the caller's.
core::RouteExtras saleExtras(const std::optional<Sale>& sale, const core::MenuPermission& permission) {
    QMap<QString, std::any> values;
    if (sale) values.insert(QStringLiteral("entry"), core::Ref<Sale>(std::make_shared<const Sale>(*sale)));
    values.insert(QStringLiteral("permission"), permission);
    return core::RouteExtras::map(values);
}

// Without a settings getter the screens run on the defaults of SaleScreenSettings.
SaleScreenSettings settingsOf(const SaleListRouteDeps& deps) { return deps.settings ? deps.settings() : SaleScreenSettings{}; }

}  // namespace sale_list_route_parts
using namespace sale_list_route_parts;

void attachSaleListRoutes(core::AreaRegistry& registry, SaleListRouteDeps deps) {
    // The builders run long after this function has returned, so they share ownership of the
    // dependencies instead of pointing at the parameter.
    auto shared = std::make_shared<const SaleListRouteDeps>(std::move(deps));
    registry.attach<core::PermissionArgs>(
        routes::saleList, [shared](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            const SaleListRouteDeps& d = *shared;
            // The callbacks below outlive this builder call, so they keep a pointer to the
            // navigator itself and not to the context.
            core::Navigator* navigator = &context.navigator;
            const core::MenuPermission permission = args.permission;
            SaleListScreen::Actions actions;
            actions.open = [navigator, permission](const QString& route, const std::optional<Sale>& sale) {
                navigator->push(route, saleExtras(sale, permission));
            };
            // A missing getter gives a null printer, which the page reads as "no printing".
            actions.printer = d.printer ? d.printer() : nullptr;
            actions.openPrintPage = [navigator, roles = d.roles](std::any extra) {
                if (roles)
                    navigator->push(roles->routeOf(core::RouteRole::printInvoice),
                                    core::RouteExtras::value(std::move(extra)));
            };
            actions.settings = settingsOf(d);
            actions.watchSettings = d.watchSettings;
            return new SaleListPage(std::make_unique<SaleListCubit>(d.sales(), d.businesses(), d.transactions(),
                                                                    d.reuseRecords(), d.businessId()),
                                    permission, std::move(actions));
        });
    registry.attach<TotalSaleListArgs>(
        routes::totalSaleList, [shared](core::RouteContext& context, const TotalSaleListArgs& args) -> QWidget* {
            const SaleListRouteDeps& d = *shared;
            core::Navigator* navigator = &context.navigator;
            TotalSaleListScreen::Actions actions;
            actions.openDetails = [navigator](const Sale& sale, const core::MenuPermission& permission) {
                navigator->push(QStringLiteral("sale_details"), saleExtras(sale, permission));
            };
            actions.settings = settingsOf(d);
            actions.watchSettings = d.watchSettings;
            std::optional<uikit::DateRange> range;
            // Without a given range the optional stays empty, so the cubit can tell "no range
            // asked for" from a real one.
            if (args.range.rangeGiven) range = args.range.range;
            auto cubit =
                std::make_unique<TotalSaleListCubit>(d.sales(), d.menus(), core::MenuViewer{d.userId(), d.businessId()},
                                                     range, TotalSaleListFilters{args.partyId, args.mode}, args.type);
            return new TotalSaleListPage(std::move(cubit), std::move(actions));
        });
    registry.attach<SaleDetailsArgs>(
        routes::saleDetails, [shared](core::RouteContext& context, const SaleDetailsArgs& args) -> QWidget* {
            const SaleListRouteDeps& d = *shared;
            core::Navigator* navigator = &context.navigator;
            SaleDetailsView::Actions actions;
            actions.openPrintPage = [navigator, roles = d.roles](std::any extra) {
                if (roles)
                    navigator->push(roles->routeOf(core::RouteRole::printInvoice),
                                    core::RouteExtras::value(std::move(extra)));
            };
            actions.printer = d.printer ? d.printer() : nullptr;
            actions.challanPrinter = d.challanPrinter ? d.challanPrinter() : nullptr;
            actions.settings = settingsOf(d);
            actions.watchSettings = d.watchSettings;
            actions.picturePath = d.picturePath;
            // The entry has to be set in the arguments: the cubit starts from the sale it refers
            // to.
            return new SaleDetailsPage(std::make_unique<SaleDetailsCubit>(d.businesses(), d.businessId(), *args.entry),
                                       args.permission, std::move(actions));
        });
}

}  // namespace sales
