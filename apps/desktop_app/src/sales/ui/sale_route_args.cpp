/*
 * Turns the extras handed to a route into the argument structs of the sale pages. The entry, quick
 * sale and details parsers read their keys through an extras reader and return its error in place
 * of the arguments when a read failed. The total list leaves its reading to a core parser.
 */
#include "sales/ui/sale_route_args.h"

namespace sales {

core::Parsed<SaleEntryArgs> parseSaleEntry(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::required);
    SaleEntryArgs args;
    args.entry = in.optionalOr<core::Ref<Sale>>("entry", {});
    args.permission = in.required<core::MenuPermission>("permission");
    args.fromParty = in.optionalOr<core::Ref<parties::Party>>("from_party", {});
    return in.finish(args);
}

core::Parsed<QuickSaleArgs> parseQuickSale(const core::RouteExtras& extras, const core::RouteSession& session) {
    core::ExtrasReader in(extras, core::MapMark::optional);
    QuickSaleArgs args;
    args.entry = in.optionalOr<core::Ref<Sale>>("entry", {});
    args.fromParty = in.optionalOr<core::Ref<parties::Party>>("from_party", {});
    // The failure is checked by hand here, so a voucher number is taken from the session just for
    // extras that were read without error.
    if (in.failed()) return *in.error();
    args.voucherNo = core::routeVoucherNo(session);
    return args;
}

core::Parsed<SaleDetailsArgs> parseSaleDetails(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::required);
    SaleDetailsArgs args;
    args.entry = in.required<core::Ref<Sale>>("entry");
    args.permission = in.required<core::MenuPermission>("permission");
    return in.finish(args);
}

core::Parsed<TotalSaleListArgs> parseTotalSaleList(const core::RouteExtras& extras) {
    return core::parseRangedTotalList<SaleType>(extras, true, QStringLiteral("sales"));
}

}  // namespace sales
