#pragma once
// Routes of the account, business, user, settings and system screens.
#include "core/navigation/routes/route_parse.h"

namespace core {

struct SignUpArgs {
    std::optional<QString> userPhone;
};
// The account-flow screens: values a matching case gives; a value the case does not give is empty.
struct OtpVerificationArgs {
    QString from;
    QString userPhone;
    std::optional<QString> userName;
    std::optional<QString> referralCode;
};
struct PinEntryArgs {
    QString from;
    std::optional<QString> userPhone;
    std::optional<QString> salt;
};
struct PinSetArgs {
    QString from;
    QString userPhone;
    std::optional<QString> userName;
    std::optional<QString> referralCode;
    std::optional<QString> salt;
};
struct BusinessDetailsArgs {
    Ref<accounts::UserBusinessInfo> business;
};
struct UserEntryArgs {
    Ref<accounts::BusinessUserModel> entry;  // empty: a new business user
};
struct SettingDetailsArgs {
    Ref<settings::SettingItem> item;
};
struct PayModeEntryArgs {
    Ref<settings::PayMode> payMode;  // empty: a new pay mode
    QStringList names;               // the names already in use
};
struct PayModeDetailsArgs {
    Ref<settings::PayMode> entry;
};
struct PrintInvoiceArgs {
    Ref<printing::InvoicePdfBuilder> builder;
};
struct BarcodeLabelDesignArgs {
    Ref<printing::BarcodeLabelEntry> record;
};
struct PaymentGatewayArgs {
    QString packageId;
    QString packageName;
    double amount = 0;
    messages::InAppPurchaseType purchaseType = messages::InAppPurchaseType::smsBundle;
    std::optional<MenuPermission> permission;  // the key may hold nothing
    QString merchantInvoiceNumber;
};

Parsed<SignUpArgs> parseSignUp(const RouteExtras& extras);
Parsed<OtpVerificationArgs> parseOtpVerification(const RouteExtras& extras);
Parsed<PinEntryArgs> parsePinEntry(const RouteExtras& extras, const RouteSession& session);
Parsed<PinSetArgs> parsePinSet(const RouteExtras& extras);
Parsed<BusinessDetailsArgs> parseBusinessDetails(const RouteExtras& extras);
Parsed<UserEntryArgs> parseUserEntry(const RouteExtras& extras);
Parsed<SettingDetailsArgs> parseSettingDetails(const RouteExtras& extras);
Parsed<PayModeEntryArgs> parsePayModeEntry(const RouteExtras& extras);
Parsed<PayModeDetailsArgs> parsePayModeDetails(const RouteExtras& extras);
Parsed<PrintInvoiceArgs> parsePrintInvoice(const RouteExtras& extras);
Parsed<BarcodeLabelDesignArgs> parseBarcodeLabelDesign(const RouteExtras& extras);
Parsed<PaymentGatewayArgs> parsePaymentGateway(const RouteExtras& extras, const RouteSession& session);

// Where the payment page goes once a bundle payment is verified.
struct RouteCall {
    QString name;
    RouteExtras extras;
};
RouteCall paymentCompletedRoute(const PaymentGatewayArgs& args);

void addAccountRoutes(RouteTable& table, const RouteSessionSource& session);

}  // namespace core
