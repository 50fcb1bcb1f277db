/*
 * Turns the loose extras of a route into typed arguments, or into an argument error when a
 * required part is missing.
 */
#include "settings/ui/settings_route_args.h"

namespace settings {

core::Parsed<SettingDetailsArgs> parseSettingDetails(const core::RouteExtras& extras) {
    const core::Ref<SettingItem>* item = nullptr;
    if (core::wholeState(extras, &item) == core::WholeState::value) return SettingDetailsArgs{*item};
    return core::argumentError(core::ErrorType::missing, "item");
}

core::Parsed<PayModeEntryArgs> parsePayModeEntry(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::required);
    PayModeEntryArgs args;
    args.payMode = in.optionalOr<core::Ref<PayMode>>("payMode", {});
    args.names = in.required<QStringList>("names");
    // The reads above never return early, so this call decides whether the caller gets the filled
    // arguments or an error.
    return in.finish(args);
}

core::Parsed<PayModeDetailsArgs> parsePayModeDetails(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::required);
    PayModeDetailsArgs args{in.required<core::Ref<PayMode>>("entry")};
    return in.finish(args);
}

}  // namespace settings
