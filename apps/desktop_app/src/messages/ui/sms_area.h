#pragma once
// The SMS screens' entry point: the due message preview, the histories, the bundle screen and the
// payment page, with the payment requests' repository.
#include "core/navigation/area_registry.h"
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

struct SmsPreviewArgs {
    SmsPreviewRequest request;
};
struct PaymentGatewayArgs {
    QString packageId;
    QString packageName;
    double amount = 0;
    InAppPurchaseType purchaseType = InAppPurchaseType::smsBundle;
    std::optional<core::MenuPermission> permission;  // the key may hold nothing
    QString merchantInvoiceNumber;
};
// Where the payment page goes once a bundle payment is verified.
struct RouteCall {
    QString name;
    core::RouteExtras extras;
};

// The request as the whole extras.
core::Parsed<SmsPreviewArgs> parseSmsPreview(const core::RouteExtras& extras);
// The bundle and its price (a whole number is refused), and a new invoice number from the session's user.
core::Parsed<PaymentGatewayArgs> parsePaymentGateway(const core::RouteExtras& extras,
                                                     const core::RouteSession& session);
RouteCall paymentCompletedRoute(const PaymentGatewayArgs& args);

namespace routes {
inline const auto smsPreview = core::routeHandle<SmsPreviewArgs>("sms_preview", parseSmsPreview);
inline const auto smsHistories =
    core::routeHandle<core::PermissionArgs>("sms_histories", core::parsePermissionRequired);
inline const auto purchaseSms = core::routeHandle<core::PermissionArgs>("purchase_sms", core::parsePermissionElseError);
inline const auto paymentGateway = core::routeHandle<PaymentGatewayArgs>("payment_gateway", parsePaymentGateway);
}  // namespace routes

}  // namespace messages
