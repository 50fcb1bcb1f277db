#pragma once
// Routes of the account, business, user, settings and system screens. The accounts and settings
// areas read their routes' extras themselves (accounts/ui/account_route_args.h,
// settings/ui/settings_route_args.h), and so do the print page (printing/ui/printing_route_args.h)
// and the label pages (labels/ui/labels_route_args.h); the rules of the other system routes stay here.
#include "core/navigation/routes/route_parse.h"

namespace core {

struct PaymentGatewayArgs {
    QString packageId;
    QString packageName;
    double amount = 0;
    messages::InAppPurchaseType purchaseType = messages::InAppPurchaseType::smsBundle;
    std::optional<MenuPermission> permission;  // the key may hold nothing
    QString merchantInvoiceNumber;
};

Parsed<PaymentGatewayArgs> parsePaymentGateway(const RouteExtras& extras, const RouteSession& session);

// Where the payment page goes once a bundle payment is verified.
struct RouteCall {
    QString name;
    RouteExtras extras;
};
RouteCall paymentCompletedRoute(const PaymentGatewayArgs& args);

void addAccountRoutes(RouteTable& table, const RouteSessionSource& session);

}  // namespace core
