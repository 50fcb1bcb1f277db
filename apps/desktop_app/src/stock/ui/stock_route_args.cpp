#include "stock/ui/stock_route_args.h"

namespace stock {

core::Parsed<ReuseProductRecordEntryArgs> parseReuseProductRecordEntry(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::optional);
    ReuseProductRecordEntryArgs args;
    args.party = in.optionalOr<core::Ref<parties::Party>>("party", {});
    args.entry = in.optionalOr<core::Ref<ReuseProductRecord>>("entry", {});
    return in.finish(args);
}

}  // namespace stock
