/*
 * Builds the stock details page for its route, calling the captured getters at each build, so a
 * page takes what they answer then and not at attach time.
 */
#include "stock/ui/stock_details_route.h"

#include "stock/ui/stock_route_args.h"

namespace stock {

void attachStockDetailsRoute(core::AreaRegistry& registry, StockDetailsRouteDeps deps) {
    registry.attach<StockDetailsArgs>(
        routes::stockDetails, [deps = std::move(deps)](core::RouteContext&, const StockDetailsArgs& args) -> QWidget* {
            return new StockDetailsPage(
                std::make_unique<StockDetailsCubit>(deps.businessId(), args.productId, deps.products(), deps.stock()),
                deps.picturePath);
        });
}

}  // namespace stock
