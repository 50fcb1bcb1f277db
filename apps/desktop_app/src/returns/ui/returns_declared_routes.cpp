#include "returns/ui/returns_declared_routes.h"

#include "returns/ui/returns_area.h"
#include "returns/ui/returns_route_texts.h"

namespace returns {

core::AreaRoutes returnRoutes() {
    namespace texts = returns_route_texts;
    return {QStringLiteral("returns"),
            {core::declareRoute(routes::saleReturnList, core::WindowKind::frame, texts::saleReturnList),
             core::declareRoute(routes::saleReturnEntry, core::WindowKind::frame, texts::saleReturnEntry),
             core::declareRoute(routes::saleReturnDetails, core::WindowKind::frame, texts::saleReturnDetails),
             core::declareRoute(routes::totalSaleReturn, core::WindowKind::frame, texts::totalSaleReturn),
             core::declareRoute(routes::installment, core::WindowKind::frame, texts::installment)}};
}

}  // namespace returns
