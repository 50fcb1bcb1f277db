/*
 * Turns the extras of the payment route into checked arguments, names the route that follows a
 * payment, and adds the account, settings, dashboard, help, printing and payment routes to the
 * table. Routes are appended in blocks, and each block gets its area right after it is added. Some
 * of these areas are provisional, since routeTableFor reassigns routes by name later.
 */
#include "core/navigation/routes/account_routes.h"

#include <cmath>

namespace core {
Parsed<PaymentGatewayArgs> parsePaymentGateway(const RouteExtras& extras, const RouteSession& session) {
    // Prepared up front because every refusal below returns this same error, which carries the
    // extras in their log form.
    const ErrorSpec unusable{ErrorType::invalid, ErrorScope::argument, extras.logValue()};
    const QString* packageId = extras.get<QString>("packageId");
    const QString* packageName = extras.get<QString>("packageName");
    const double* amount = extras.get<double>("amount");  // a whole number is refused
    const auto* purchaseType = extras.get<messages::InAppPurchaseType>("purchaseType");
    // For "permission" only the presence of the key is tested here; what it holds is examined
    // below. A missing key is refused, while a key that holds an explicit nothing is accepted.
    if (!packageId || !packageName || !amount || !purchaseType || !extras.has("permission")) return unusable;
    // The finite test is needed beside the sign test: NaN <= 0 is false, so NaN would pass the
    // second test alone, and so would positive infinity.
    if (!std::isfinite(*amount) || *amount <= 0) return unusable;
    PaymentGatewayArgs args{*packageId, *packageName, *amount, *purchaseType, std::nullopt, QString()};
    // A MenuPermission is copied, and a monostate or nullptr leaves the field unset. Anything else
    // under the key is refused, including an empty std::any, which matches no type.
    if (const MenuPermission* permission = extras.get<MenuPermission>("permission"))
        args.permission = *permission;
    else if (!extras.get<std::monostate>("permission") && !extras.get<std::nullptr_t>("permission"))
        return unusable;
    // Generated only after all checks have passed, so refused extras use up no number.
    args.merchantInvoiceNumber = uikit::generateVoucherNo(uikit::lastThreeChars(session.userId));
    return args;
}

RouteCall paymentCompletedRoute(const PaymentGatewayArgs& args) {
    // An unset permission is passed on as monostate, so the key is still present; this is the form
    // parsePaymentGateway accepts for "nothing". Both branches are wrapped in std::any to give the
    // conditional one type.
    std::any permission = args.permission ? std::any(*args.permission) : std::any(std::monostate{});
    return {QStringLiteral("purchase_sms"), RouteExtras::map({{QStringLiteral("permission"), permission}})};
}

void addAccountRoutes(RouteTable& table, const RouteSessionSource& session) {
    const auto full = WindowKind::fullWindow;
    const auto frame = WindowKind::frame;
    table << RouteEntry{QStringLiteral("error_page"), full, [](RouteContext&, const RouteExtras&) {
                            return new ErrorPage(ErrorType::missing, ErrorScope::route);
                        }};
    // Taken after "error_page" was added, so that route keeps the empty area of the routes
    // navigation serves itself.
    qsizetype from = table.size();
    table << declaredRoute("onboarding", full) << declaredRoute("select_business", full)
          << declaredRoute("otp_verification", full) << declaredRoute("pin_set", full)
          << declaredRoute("pin_entry", full) << declaredRoute("sign_in", full) << declaredRoute("sign_up", full);
    table << declaredRoute("change_pin_code", frame) << declaredRoute("user_profile", frame)
          << declaredRoute("referral_info", frame) << declaredRoute("business_management", frame)
          << declaredRoute("business_details", frame) << declaredRoute("business_profile", frame)
          << declaredRoute("user_management", frame) << declaredRoute("user_entry", frame)
          << declaredRoute("close_financial_year", frame);
    setArea(table, from, QStringLiteral("accounts"));

    from = table.size();
    table << declaredRoute("settings", frame) << declaredRoute("setting_details", frame)
          << declaredRoute("invoice_template", frame) << declaredRoute("pay_mode_list", frame)
          << declaredRoute("pay_mode_entry", frame) << declaredRoute("pay_mode_details", frame)
          << declaredRoute("additional_charge_list", frame);
    setArea(table, from, QStringLiteral("settings"));

    table << declaredRoute("dashboard", frame);
    // size() - 1 is the index of the single route just appended, so this call must directly follow
    // the append.
    setArea(table, table.size() - 1, QStringLiteral("dashboard"));
    // Core's own screens: help and the backups.
    from = table.size();
    table << parsedRoute("help_and_support", frame, parseNoExtras, session)
          << parsedRoute("video_tutorial", frame, parseNoExtras, session)
          << parsedRoute("data_backup", frame, parseNoExtras, session)
          << parsedRoute("import_product", frame, parseNoExtras, session);
    setArea(table, from, QStringLiteral("core"));
    from = table.size();
    table << declaredRoute("print_invoice", frame) << declaredRoute("barcode_label_print", frame)
          << declaredRoute("barcode_label_design", frame);
    // For the two label routes this area is temporary: routeTableFor later moves them to "labels",
    // while "print_invoice" stays in "printing".
    setArea(table, from, QStringLiteral("printing"));
    table << parsedRoute("payment_gateway", frame, parsePaymentGateway, session);
    setArea(table, table.size() - 1, QStringLiteral("messages"));
    from = table.size();
    table << parsedRoute("mobile_banking", frame, parseNoExtras, session)
          << parsedRoute("cash_bank_accounts", frame, parseNoExtras, session);
    setArea(table, from, QStringLiteral("cash"));
}

}  // namespace core
