#pragma once
// The SMS screens' entry point: the due message preview, the histories, the bundle screen and the
// payment page, with the payment requests' repository.
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/account_routes.h"
#include "core/navigation/routes/message_routes.h"
#include "core/startup/app_services.h"
#include "uikit/dates.h"

#include <functional>
#include <optional>

namespace messages {

// The one SMS service client: the credit and its last known value are shared by every entry
// (messages::SmsRepository, SmsHistoryRepository, PartySmsRepository).
void provideSmsRepositories(const core::AppServices& services);

// The histories' dates follow the settings area's date type; the bundle screen gets the
// permission of its menu item.
void registerSmsArea(core::AreaRegistry& registry, const core::AppServices& services);

namespace routes {
inline const auto smsPreview = core::routeHandle<core::SmsPreviewArgs>("sms_preview", core::parseSmsPreview);
inline const auto smsHistories =
    core::routeHandle<core::PermissionArgs>("sms_histories", core::parsePermissionRequired);
inline const auto purchaseSms = core::routeHandle<core::PermissionArgs>("purchase_sms", core::parsePermissionElseError);
inline const auto paymentGateway =
    core::routeHandle<core::PaymentGatewayArgs>("payment_gateway", core::parsePaymentGateway);
}  // namespace routes

}  // namespace messages
