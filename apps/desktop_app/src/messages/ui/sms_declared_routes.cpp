/*
 * Lists the four pages of the "messages" area as values, each a route name with its window kind
 * and title text; the caller gets a new list on each call.
 */
#include "messages/ui/sms_declared_routes.h"

#include "messages/ui/sms_area.h"
#include "messages/ui/sms_route_texts.h"

namespace messages {

core::AreaRoutes smsRoutes() {
    namespace texts = sms_route_texts;
    return {QStringLiteral("messages"),
            {core::declareRoute(routes::paymentGateway, core::WindowKind::frame, texts::paymentGateway),
             core::declareRoute(routes::smsPreview, core::WindowKind::frame, texts::smsPreview),
             core::declareRoute(routes::smsHistories, core::WindowKind::frame, texts::smsHistories),
             core::declareRoute(routes::purchaseSms, core::WindowKind::frame, texts::purchaseSms)}};
}

}  // namespace messages
