#include "parties/ui/parties_declared_routes.h"

#include "parties/ui/parties_area.h"
#include "parties/ui/parties_route_texts.h"

namespace parties {

core::AreaRoutes partyRoutes() {
    namespace texts = parties_route_texts;
    return {QStringLiteral("party_screens"),
            {core::declareRoute(routes::partyList, core::WindowKind::frame, texts::partyList),
             core::declareRoute(routes::partyEntry, core::WindowKind::frame, texts::partyEntry),
             core::declareRoute(routes::partyDetails, core::WindowKind::frame, texts::partyDetails),
             core::declareRoute(routes::partyPayment, core::WindowKind::frame, texts::partyPayment),
             core::declareRoute(routes::addPartyPayment, core::WindowKind::frame, texts::addNewPartyPayment),
             core::declareRoute(routes::paymentDetails, core::WindowKind::frame, texts::paymentDetails),
             core::declareRoute(routes::totalPayment, core::WindowKind::frame, texts::totalPayment),
             core::declareRoute(routes::totalReceivable, core::WindowKind::frame, texts::totalReceivable),
             core::declareRoute(routes::totalPayable, core::WindowKind::frame, texts::totalPayable)}};
}

}  // namespace parties
