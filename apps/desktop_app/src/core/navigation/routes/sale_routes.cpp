/*
 * Turns the loosely typed extras of a navigation into typed argument structs and enters the routes
 * that need them into the route table. A parser here reads named keys through an ExtrasReader,
 * takes the extras whole as one object, or ignores them and returns fixed values. The outcome is a
 * Parsed value holding either the arguments or an error. addSaleRoutes ties route names to parsers
 * and hands the session source to the parsed routes; the declared ones get no parser.
 */
#include "core/navigation/routes/sale_routes.h"

namespace core {

QString routeVoucherNo(const RouteSession& session) {
    return uikit::generateVoucherNo(uikit::lastThreeChars(session.userId));
}

Parsed<SaleReturnEntryArgs> parseSaleReturnEntry(const RouteExtras& extras, const RouteSession& session) {
    SaleReturnEntryArgs args;
    const Ref<returns::SaleReturn>* entry = nullptr;
    switch (wholeState(extras, &entry)) {
        case WholeState::value:
            args.entry = *entry;
            break;
        case WholeState::wrongKind:
            return argumentError(ErrorType::invalid, "entry");
        default:
            break;
    }
    // Reached with and without an entry, so an existing return gets a default number too.
    args.defaultReturnNo = routeVoucherNo(session);
    return args;
}

Parsed<SaleReturnDetailsArgs> parseSaleReturnDetails(const RouteExtras& extras) {
    return parseEntryRequired<returns::SaleReturn>(extras);
}

Parsed<TotalSaleReturnArgs> parseTotalSaleReturn(const RouteExtras& extras) {
    return parseRangedTotalList<returns::SaleReturnType>(extras, false, QStringLiteral("sales"));
}

Parsed<PartyEntryArgs> parsePartyEntry(const RouteExtras& extras) {
    return parseWhole<PartyEntryArgs, Ref<parties::Party>>(extras, "party", PartyEntryArgs{});
}

// The reads are not checked one by one. What finish returns decides between arguments and error,
// so it has to follow the last read.
Parsed<PartyDetailsArgs> parsePartyDetails(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    PartyDetailsArgs args;
    args.party = in.required<Ref<parties::Party>>("party");
    args.permission = in.required<MenuPermission>("permission");
    return in.finish(args);
}

Parsed<PartyPaymentArgs> parsePartyPayment(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    PartyPaymentArgs args;
    // The payment type comes under "redirect_from" here, while parseAddPartyPayment and the ranged
    // lists read it from "type".
    args.type = in.required<parties::PaymentType>("redirect_from");
    args.permission = in.required<MenuPermission>("permission");
    return in.finish(args);
}

// Only "type" is required. Extras with nothing else give a new payment with no party preset and
// pop false.
Parsed<AddPartyPaymentArgs> parseAddPartyPayment(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    AddPartyPaymentArgs args;
    args.type = in.required<parties::PaymentType>("type");
    args.entry = in.optionalOr<Ref<parties::PartyPayment>>("entry", {});
    args.fromParty = in.optionalOr<Ref<parties::Party>>("from_party", {});
    args.pop = in.optionalOr<bool>("pop", false);
    return in.finish(args);
}

// The menu key depends on the type, which is known only after the read, so it is filled in
// afterwards.
Parsed<TotalPaymentArgs> parseTotalPayment(const RouteExtras& extras) {
    auto parsed = parseRangedTotalList<parties::PaymentType>(extras, false, QString());
    // The pointer is null when the parse failed, and the error then passes through unchanged.
    // Otherwise it points into parsed, so the assignment changes the value returned below.
    if (auto* args = std::get_if<TotalPaymentArgs>(&parsed))
        // The type's value 0 is money paid to a party; 1 a due collection.
        args->menuKey = static_cast<int>(args->type) == 0 ? QStringLiteral("party_payment")
                                                          : QStringLiteral("payment_receive");
    return parsed;
}

// Nothing is read from the extras, so this parse cannot fail on them. Receivable balances go with
// the menu key that parseTotalPayment gives to due collections.
Parsed<BalanceListArgs> parseTotalReceivable(const RouteExtras&) {
    return BalanceListArgs{true, QStringLiteral("payment_receive")};
}

Parsed<BalanceListArgs> parseTotalPayable(const RouteExtras&) {
    return BalanceListArgs{false, QStringLiteral("party_payment")};
}

void addSaleRoutes(RouteTable& table, const RouteSessionSource& session) {
    const auto frame = WindowKind::frame;
    // The names must match those used to navigate, and each parser must produce the arguments its
    // page expects. The two entry forms without a parser, "sale_entry" and "quick_sale", ask for a
    // page key of their own per navigation.
    table << parsedRoute("sale_list", frame, parsePermissionElseError, session)
          << declaredRoute("sale_entry", frame, PageKeyRule::uniquePerNavigation)
          << declaredRoute("quick_sale", frame, PageKeyRule::uniquePerNavigation)
          << declaredRoute("sale_details", frame) << declaredRoute("total_sale_list", frame)
          << parsedRoute("sale_return_list", frame, parsePermissionElseError, session)
          << parsedRoute("sale_return_entry", frame, parseSaleReturnEntry, session)
          << parsedRoute("sale_return_details", frame, parseSaleReturnDetails, session)
          << parsedRoute("total_sale_return", frame, parseTotalSaleReturn, session)
          << parsedRoute("installment", frame, parsePermissionElseError, session)
          << parsedRoute("party_list", frame, parsePermissionRequired, session)
          << parsedRoute("party_entry", frame, parsePartyEntry, session)
          << parsedRoute("party_details", frame, parsePartyDetails, session)
          // Keyed by its PaymentType: the router's page key reads texts only, so every switch
          // builds the list anew and the two payment lists never share a page.
          << parsedRoute("party_payment", frame, parsePartyPayment, session)
          << parsedRoute("add_new_party_payment", frame, parseAddPartyPayment, session)
          << parsedRoute("payment_details", frame, parseIdPermission, session)
          << parsedRoute("total_payment", frame, parseTotalPayment, session)
          << parsedRoute("total_receivable", frame, parseTotalReceivable, session)
          << parsedRoute("total_payable", frame, parseTotalPayable, session);
}

}  // namespace core
