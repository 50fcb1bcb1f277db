#include "core/navigation/routes/account_routes.h"

#include <cmath>
#include <initializer_list>

namespace core {
namespace {

// The account-flow screens refuse anything that matches none of their cases, and the error page
// logs what they received.
ErrorSpec accountFlowError(const RouteExtras& extras) {
    return ErrorSpec{ErrorType::missing, ErrorScope::argument, extras.logValue()};
}

// The text under each key, or nothing when one of them is absent or not a text.
std::optional<QMap<QString, QString>> texts(const RouteExtras& extras, std::initializer_list<const char*> keys) {
    QMap<QString, QString> out;
    for (const char* key : keys) {
        const QString* text = extras.get<QString>(QString::fromLatin1(key));
        if (!text) return std::nullopt;
        out.insert(QString::fromLatin1(key), *text);
    }
    return out;
}

bool fromIsOneOf(const RouteExtras& extras, std::initializer_list<const char*> values) {
    const QString* from = extras.get<QString>("from");
    if (!from) return false;
    for (const char* value : values)
        if (*from == QLatin1String(value)) return true;
    return false;
}

}  // namespace

Parsed<SignUpArgs> parseSignUp(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::optional);
    SignUpArgs args{in.optional<QString>("userPhone")};
    return in.finish(args);
}

Parsed<OtpVerificationArgs> parseOtpVerification(const RouteExtras& extras) {
    if (fromIsOneOf(extras, {"from_initial_route", "from_sign_in"}))
        if (auto t = texts(extras, {"from", "userPhone"}))
            return OtpVerificationArgs{(*t)["from"], (*t)["userPhone"], std::nullopt, std::nullopt};
    if (fromIsOneOf(extras, {"from_sign_up"}))
        if (auto t = texts(extras, {"from", "userPhone", "userName", "referralCode"}))
            return OtpVerificationArgs{(*t)["from"], (*t)["userPhone"], (*t)["userName"], (*t)["referralCode"]};
    return accountFlowError(extras);
}

Parsed<PinEntryArgs> parsePinEntry(const RouteExtras& extras, const RouteSession& session) {
    if (fromIsOneOf(extras, {"from_sign_in"}))
        if (auto t = texts(extras, {"from", "userPhone", "salt"}))
            return PinEntryArgs{(*t)["from"], (*t)["userPhone"], (*t)["salt"]};
    if (fromIsOneOf(extras, {"from_add_new_business_user", "from_delete_business"}))
        return PinEntryArgs{*extras.get<QString>("from"), std::nullopt, std::nullopt};
    if (extras.kind() == RouteExtras::Kind::none && session.userSignedIn)
        return PinEntryArgs{QStringLiteral("from_initial_route"), session.userPhone, std::nullopt};
    return accountFlowError(extras);
}

Parsed<PinSetArgs> parsePinSet(const RouteExtras& extras) {
    if (fromIsOneOf(extras, {"from_sign_up"}))
        if (auto t = texts(extras, {"from", "userName", "userPhone", "referralCode"}))
            return PinSetArgs{(*t)["from"], (*t)["userPhone"], (*t)["userName"], (*t)["referralCode"], std::nullopt};
    if (fromIsOneOf(extras, {"from_sign_in", "from_initial_route"}))
        if (auto t = texts(extras, {"from", "salt", "userPhone"}))
            return PinSetArgs{(*t)["from"], (*t)["userPhone"], std::nullopt, std::nullopt, (*t)["salt"]};
    return accountFlowError(extras);
}

Parsed<BusinessDetailsArgs> parseBusinessDetails(const RouteExtras& extras) {
    const Ref<accounts::UserBusinessInfo>* business = nullptr;
    switch (wholeState(extras, &business)) {
        case WholeState::value: return BusinessDetailsArgs{*business};
        case WholeState::wrongKind: return argumentError(ErrorType::invalid, "business");
        default: return argumentError(ErrorType::missing, "business");
    }
}

Parsed<UserEntryArgs> parseUserEntry(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::optional);
    UserEntryArgs args{in.optionalOr<Ref<accounts::BusinessUserModel>>("entry", {})};
    return in.finish(args);
}

Parsed<SettingDetailsArgs> parseSettingDetails(const RouteExtras& extras) {
    const Ref<settings::SettingItem>* item = nullptr;
    if (wholeState(extras, &item) == WholeState::value) return SettingDetailsArgs{*item};
    return argumentError(ErrorType::missing, "item");
}

Parsed<PayModeEntryArgs> parsePayModeEntry(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    PayModeEntryArgs args;
    args.payMode = in.optionalOr<Ref<settings::PayMode>>("payMode", {});
    args.names = in.required<QStringList>("names");
    return in.finish(args);
}

Parsed<PayModeDetailsArgs> parsePayModeDetails(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    PayModeDetailsArgs args{in.required<Ref<settings::PayMode>>("entry")};
    return in.finish(args);
}

Parsed<PrintInvoiceArgs> parsePrintInvoice(const RouteExtras& extras) {
    const Ref<printing::InvoicePdfBuilder>* builder = nullptr;
    if (wholeState(extras, &builder) == WholeState::value) return PrintInvoiceArgs{*builder};
    return argumentError(ErrorType::missing, "builder");
}

Parsed<BarcodeLabelDesignArgs> parseBarcodeLabelDesign(const RouteExtras& extras) {
    // A value that is not the label job itself counts as absent.
    ExtrasReader in(extras, MapMark::optional);
    BarcodeLabelDesignArgs args{in.requiredElseError<Ref<printing::BarcodeLabelEntry>>("barcodeLabelEntryRecord")};
    return in.finish(args);
}

Parsed<PaymentGatewayArgs> parsePaymentGateway(const RouteExtras& extras, const RouteSession& session) {
    const ErrorSpec unusable{ErrorType::invalid, ErrorScope::argument, extras.logValue()};
    const QString* packageId = extras.get<QString>("packageId");
    const QString* packageName = extras.get<QString>("packageName");
    const double* amount = extras.get<double>("amount");  // a whole number is refused
    const auto* purchaseType = extras.get<messages::InAppPurchaseType>("purchaseType");
    if (!packageId || !packageName || !amount || !purchaseType || !extras.has("permission")) return unusable;
    if (!std::isfinite(*amount) || *amount <= 0) return unusable;
    PaymentGatewayArgs args{*packageId, *packageName, *amount, *purchaseType, std::nullopt, QString()};
    if (const MenuPermission* permission = extras.get<MenuPermission>("permission"))
        args.permission = *permission;
    else if (!extras.get<std::monostate>("permission") && !extras.get<std::nullptr_t>("permission"))
        return unusable;
    args.merchantInvoiceNumber = uikit::generateVoucherNo(uikit::lastThreeChars(session.userId));
    return args;
}

RouteCall paymentCompletedRoute(const PaymentGatewayArgs& args) {
    std::any permission = args.permission ? std::any(*args.permission) : std::any(std::monostate{});
    return {QStringLiteral("purchase_sms"), RouteExtras::map({{QStringLiteral("permission"), permission}})};
}

void addAccountRoutes(RouteTable& table, const RouteSessionSource& session) {
    const auto full = WindowKind::fullWindow;
    const auto frame = WindowKind::frame;
    table << RouteEntry{QStringLiteral("error_page"), full, [](RouteContext&, const RouteExtras&) {
                            return new ErrorPage(ErrorType::missing, ErrorScope::route);
                        }};
    table << parsedRoute("onboarding", full, parseNoExtras, session)
          << parsedRoute("select_business", full, parseNoExtras, session)
          << parsedRoute("otp_verification", full, parseOtpVerification, session)
          << parsedRoute("pin_set", full, parsePinSet, session)
          << parsedRoute("pin_entry", full, parsePinEntry, session)
          << parsedRoute("sign_in", full, parseNoExtras, session)
          << parsedRoute("sign_up", full, parseSignUp, session);

    table << parsedRoute("change_pin_code", frame, parseNoExtras, session)
          << parsedRoute("user_profile", frame, parseNoExtras, session)
          << parsedRoute("referral_info", frame, parseNoExtras, session)
          << parsedRoute("business_management", frame, parsePermissionElseError, session)
          << parsedRoute("business_details", frame, parseBusinessDetails, session)
          << parsedRoute("business_profile", frame, parseNoExtras, session)
          << parsedRoute("user_management", frame, parsePermissionElseError, session)
          << parsedRoute("user_entry", frame, parseUserEntry, session)
          << parsedRoute("close_financial_year", frame, parsePermissionRequired, session);

    table << parsedRoute("settings", frame, parseNoExtras, session)
          << parsedRoute("setting_details", frame, parseSettingDetails, session)
          << parsedRoute("invoice_template", frame, parseNoExtras, session)
          << parsedRoute("pay_mode_list", frame, parsePermissionRequired, session)
          << parsedRoute("pay_mode_entry", frame, parsePayModeEntry, session)
          << parsedRoute("pay_mode_details", frame, parsePayModeDetails, session)
          << parsedRoute("additional_charge_list", frame, parsePermissionRequired, session);

    table << parsedRoute("dashboard", frame, parseNoExtras, session)
          << parsedRoute("help_and_support", frame, parseNoExtras, session)
          << parsedRoute("video_tutorial", frame, parseNoExtras, session)
          << parsedRoute("data_backup", frame, parseNoExtras, session)
          << parsedRoute("import_product", frame, parseNoExtras, session)
          << parsedRoute("print_invoice", frame, parsePrintInvoice, session)
          << parsedRoute("barcode_label_print", frame, parseNoExtras, session)
          << parsedRoute("barcode_label_design", frame, parseBarcodeLabelDesign, session)
          << parsedRoute("payment_gateway", frame, parsePaymentGateway, session)
          << parsedRoute("mobile_banking", frame, parseNoExtras, session)
          << parsedRoute("cash_bank_accounts", frame, parseNoExtras, session);
}

}  // namespace core
