#include "core/navigation/routes/route_parse.h"

namespace core {

// rangeGiven keeps the two cases apart even when the given dates equal the default month.
ListRange listRange(const std::optional<uikit::DateRange>& given) {
    if (given) return {*given, true};
    return {uikit::monthToDateRange(), false};
}

ErrorSpec argumentError(ErrorType type, const QString& what) {
    return ErrorSpec{type, ErrorScope::argument, QVariant(what)};
}

// A refusal here is recorded before any key is read, so it is the error finish() returns.
ExtrasReader::ExtrasReader(const RouteExtras& extras, MapMark mark) : extras_(extras) {
    if (mark == MapMark::required && extras.kind() != RouteExtras::Kind::map) fail(ErrorType::missing, "extras");
}

// Later failures are dropped, so the error page names the first cause.
void ExtrasReader::fail(ErrorType type, const QString& what, ErrorScope scope) {
    if (!error_) error_ = ErrorSpec{type, scope, QVariant(what)};
}

QString routeVoucherNo(const RouteSession& session) {
    return uikit::generateVoucherNo(uikit::lastThreeChars(session.userId));
}

Parsed<NoArgs> parseNoExtras(const RouteExtras&) { return NoArgs{}; }

Parsed<PermissionArgs> parsePermissionRequired(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    PermissionArgs args{in.required<MenuPermission>("permission")};
    return in.finish(args);
}

Parsed<PermissionArgs> parsePermissionElseError(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::optional);
    PermissionArgs args{in.requiredElseError<MenuPermission>("permission")};
    return in.finish(args);
}

Parsed<IdPermissionArgs> parseIdPermission(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    IdPermissionArgs args;
    args.id = in.required<QString>("entry");
    args.permission = in.required<MenuPermission>("permission");
    return in.finish(args);
}

}  // namespace core
