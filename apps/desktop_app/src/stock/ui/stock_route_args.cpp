/*
 * Turns the untyped extras of a navigation into the argument struct a stock page is built from, or
 * into an argument error. Extras come in two shapes: one bare value that is the whole extras, or a
 * map read key by key through an ExtrasReader, whose finish call gives the result.
 */
#include "stock/ui/stock_route_args.h"

#include "core/navigation/routes/route_parse.h"

namespace stock {

core::Parsed<StockDetailsArgs> parseStockDetails(const core::RouteExtras& extras) {
    const QString* productId = nullptr;
    // Extras holding anything but a single QString count as missing, so productId is dereferenced
    // only after this check has passed.
    if (core::wholeState(extras, &productId) != core::WholeState::value)
        return core::argumentError(core::ErrorType::missing, "productId");
    // Kept apart from the check above so that an empty id is reported as invalid, not as missing.
    if (productId->isEmpty()) return core::argumentError(core::ErrorType::invalid, "productId");
    return StockDetailsArgs{*productId};
}

core::Parsed<ReuseProductRecordEntryArgs> parseReuseProductRecordEntry(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::optional);
    ReuseProductRecordEntryArgs args;
    args.party = in.optionalOr<core::Ref<parties::Party>>("party", {});
    args.entry = in.optionalOr<core::Ref<ReuseProductRecord>>("entry", {});
    return in.finish(args);
}

core::Parsed<RedirectArgs> parseRedirectList(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::required);
    RedirectArgs args{in.required<QString>("redirect_from")};
    return in.finish(args);
}

core::Parsed<DamagedProductEntryArgs> parseDamagedProductEntry(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::optional);
    DamagedProductEntryArgs args;
    args.entry = in.optionalOr<core::Ref<DamagedProduct>>("entry", {});
    args.product = in.optionalOr<core::Ref<products::Product>>("product", {});
    return in.finish(args);
}

core::Parsed<WarrantyDetailsArgs> parseWarrantyDetails(const core::RouteExtras& extras) {
    return core::parseWhole<WarrantyDetailsArgs, QString>(extras, "warrantyDetailId");
}

}  // namespace stock
