/*
 * Reads the extras of the purchase and purchase return routes and registers them, together with
 * the cash book, expense and other income routes. Parsed routes check their extras when the page
 * is built and show the error page on failure; declared routes ignore their extras and show the
 * "not available yet" page. The purchase return entry also takes values from the session, which is
 * read anew for each page.
 */
#include "core/navigation/routes/purchase_routes.h"

namespace core {
// Only "permission" is required; the other keys fall back to an empty Ref or false when absent.
// The keys are read in this order and the first failure is kept: a text under "entry" gives an
// invalid "entry" error even when "permission" is missing too.
Parsed<PurchaseEntryArgs> parsePurchaseEntry(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    PurchaseEntryArgs args;
    args.entry = in.optionalOr<Ref<purchases::Purchase>>("entry", {});
    args.permission = in.required<MenuPermission>("permission");
    args.fromParty = in.optionalOr<Ref<parties::Party>>("from_party", {});
    args.pop = in.optionalOr<bool>("pop", false);
    return in.finish(args);
}

Parsed<PurchaseDetailsArgs> parsePurchaseDetails(const RouteExtras& extras) {
    return parseEntryRequired<purchases::Purchase>(extras);
}

Parsed<TotalPurchaseListArgs> parseTotalPurchaseList(const RouteExtras& extras) {
    return parseRangedTotalList<purchases::PurchaseType>(extras, true, QStringLiteral("purchase"));
}

// Differs from parsePermissionElseError only when there is no map: the error then names "extras"
// instead of "permission". A permission of another kind counts as missing in both.
Parsed<PermissionArgs> parsePurchaseReturnList(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    PermissionArgs args{in.requiredElseError<MenuPermission>("permission")};
    return in.finish(args);
}

// The second parameter makes callParse choose its two-argument call, so this parser receives the
// session values read for this page. Dropping it would still compile at registration but leave no
// session to read here.
Parsed<PurchaseReturnEntryArgs> parsePurchaseReturnEntry(const RouteExtras& extras, const RouteSession& session) {
    ExtrasReader in(extras, MapMark::required);
    PurchaseReturnEntryArgs args;
    args.entry = in.optionalOr<Ref<purchases::PurchaseReturn>>("entry", {});
    // Leaves before the voucher number is asked for, so refused extras never reach routeVoucherNo.
    // It takes the place of finish(), which would return the same error.
    if (in.failed()) return *in.error();
    args.voucherNo = routeVoucherNo(session);
    args.sendSms = session.sendSms;
    return args;
}

Parsed<PurchaseReturnDetailsArgs> parsePurchaseReturnDetails(const RouteExtras& extras) {
    return parseEntryRequired<purchases::PurchaseReturn>(extras);
}

Parsed<TotalPurchaseReturnArgs> parseTotalPurchaseReturn(const RouteExtras& extras) {
    return parseRangedTotalList<purchases::PurchaseReturnType>(extras, false, QStringLiteral("purchase"));
}

// Mixes the two kinds of route: parsedRoute where this file or its helpers have a parser,
// declaredRoute where the extras are left unread. Moving a route from the second kind to the first
// makes it start refusing bad extras.
void addPurchaseRoutes(RouteTable& table, const RouteSessionSource& session) {
    const auto frame = WindowKind::frame;
    table << parsedRoute("purchase_list", frame, parsePermissionElseError, session)
          << parsedRoute("purchase_entry", frame, parsePurchaseEntry, session)
          << parsedRoute("purchase_details", frame, parsePurchaseDetails, session)
          << parsedRoute("total_purchase_list", frame, parseTotalPurchaseList, session)
          << parsedRoute("purchase_return_list", frame, parsePurchaseReturnList, session)
          << parsedRoute("purchase_return_entry", frame, parsePurchaseReturnEntry, session)
          << parsedRoute("purchase_return_details", frame, parsePurchaseReturnDetails, session)
          << parsedRoute("total_purchase_return", frame, parseTotalPurchaseReturn, session)
          << parsedRoute("purchase_sms", frame, parsePermissionElseError, session)
          << declaredRoute("purchase_order_entry", frame) << declaredRoute("total_purchase_order_list", frame)
          << declaredRoute("invoice_scan", frame) << declaredRoute("invoice_scan_review", frame);

    // The key rule is set on the declared route as well, so owner_cash_in_out_list carries
    // fromRedirect although nothing here checks its extras for the redirect text.
    table << declaredRoute("cash_in", frame) << declaredRoute("cash_out", frame) << declaredRoute("cash_in_hand", frame)
          << declaredRoute("cash_counter_list", frame)
          << declaredRoute("fund_transfer", frame) << declaredRoute("fund_transfer_entry", frame)
          << declaredRoute("fund_transfer_details", frame)
          << declaredRoute("owner_cash_in_out_list", frame, PageKeyRule::fromRedirect)
          << declaredRoute("owner_cash_in_out_entry", frame) << declaredRoute("owner_cash_in_out_details", frame)
          << declaredRoute("total_owner_cash_in_out_list", frame);

    table << declaredRoute("expense", frame) << declaredRoute("other_expense_entry", frame)
          << declaredRoute("expense_details", frame) << declaredRoute("expense_type", frame)
          << declaredRoute("other_income", frame) << declaredRoute("other_income_entry", frame)
          << declaredRoute("income_details", frame) << declaredRoute("other_income_type", frame)
          << declaredRoute("total_other_expense", frame);
}

}  // namespace core
