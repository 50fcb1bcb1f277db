/*
 * Turns the loosely typed extras of a route into the argument struct its page takes. Each parser
 * builds an ExtrasReader over the extras, pulls the keys through it into a local struct, and
 * passes that struct to finish, whose Parsed result it returns. The reader is local to one call,
 * so the parsers share no state. Finish has to come after the last read, since it receives the
 * filled struct.
 */
#include "cash/ui/cash_route_args.h"

namespace cash {

using core::ExtrasReader;
using core::MapMark;
using core::MenuPermission;
using core::Parsed;
using core::Ref;
using core::RouteExtras;

Parsed<CashRangeArgs> parseCashRange(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    CashRangeArgs args{in.optional<uikit::DateRange>("date_time_scope")};
    return in.finish(args);
}

Parsed<CashInHandArgs> parseCashInHand(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    CashInHandArgs args;
    args.range = in.optional<uikit::DateRange>("date_time_scope");
    args.mode = in.required<QString>("mode");
    return in.finish(args);
}

Parsed<FundTransferEntryArgs> parseFundTransferEntry(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    FundTransferEntryArgs args;
    // Without an entry the fallback is an empty Ref, which stands for a new transfer.
    args.entry = in.optionalOr<Ref<FundTransfer>>("entry", {});
    // The caller's right when it hands one on; anything else there is not read.
    if (const auto* permission = extras.get<MenuPermission>(QStringLiteral("permission"))) args.permission = *permission;
    return in.finish(args);
}

Parsed<FundTransferDetailsArgs> parseFundTransferDetails(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    FundTransferDetailsArgs args{in.required<Ref<FundTransfer>>("entry")};
    return in.finish(args);
}

Parsed<OwnerCashListArgs> parseOwnerCashList(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    OwnerCashListArgs args;
    // Read with requiredElseError rather than required, because the value decides which of the two
    // lists is meant.
    args.redirectFrom = in.requiredElseError<QString>("redirect_from");
    args.permission = in.required<MenuPermission>("permission");
    // Only this exact, case-sensitive text selects cash in. Any other string, even
    // "as_total_owner_cash_in", gives false and so the cash out list.
    args.isCashIn = args.redirectFrom == QLatin1String("as_owner_cash_in");
    return in.finish(args);
}

Parsed<OwnerCashEntryArgs> parseOwnerCashEntry(const RouteExtras& extras) {
    // The map itself is optional here, unlike in the other parsers, but isCashIn below is still
    // demanded.
    ExtrasReader in(extras, MapMark::optional);
    OwnerCashEntryArgs args;
    args.entry = in.optionalOr<Ref<OwnerCashEntry>>("entry", {});
    args.isCashIn = in.requiredElseError<bool>("isCashIn");
    // The caller's right when it hands one on; anything else there is not read.
    if (const auto* permission = extras.get<MenuPermission>(QStringLiteral("permission"))) args.permission = *permission;
    return in.finish(args);
}

Parsed<OwnerCashDetailsArgs> parseOwnerCashDetails(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    OwnerCashDetailsArgs args;
    args.entry = in.required<Ref<OwnerCashRecord>>("entry");
    args.permission = in.required<MenuPermission>("permission");
    return in.finish(args);
}

Parsed<TotalOwnerCashArgs> parseTotalOwnerCash(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    TotalOwnerCashArgs args;
    const QString redirectFrom = in.requiredElseError<QString>("redirect_from");
    // The marker differs from the one parseOwnerCashList compares with, and only the resulting
    // flag is kept, not the string.
    args.isCashIn = redirectFrom == QLatin1String("as_total_owner_cash_in");
    // The optional period goes through listRange because the struct holds a ListRange, not an
    // optional DateRange.
    args.range = core::listRange(in.optional<uikit::DateRange>("date_time_scope"));
    args.permission = in.required<MenuPermission>("permission");
    return in.finish(args);
}

}  // namespace cash
