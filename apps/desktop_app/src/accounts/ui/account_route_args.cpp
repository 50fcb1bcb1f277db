/*
 * Turns the loosely typed extras of a route into the typed arguments its page is built from, or
 * into an error. The account-flow parsers try their cases in turn: fromIsOneOf picks a case by its
 * "from" text, texts collects the keys that case needs, and whatever falls through ends in
 * accountFlowError. Sign-up and user entry read through an ExtrasReader instead, and
 * parseBusinessDetails takes the extras as one whole value. No state is kept here; parsePinEntry
 * gets the session as a parameter.
 */
#include "accounts/ui/account_route_args.h"

#include <initializer_list>

namespace accounts {
namespace {

// The account-flow screens refuse anything that matches none of their cases, and the error page
// logs what they received.
core::ErrorSpec accountFlowError(const core::RouteExtras& extras) {
    return core::ErrorSpec{core::ErrorType::missing, core::ErrorScope::argument, extras.logValue()};
}

// The text under each key, or nothing when one of them is absent or not a text.
std::optional<QMap<QString, QString>> texts(const core::RouteExtras& extras, std::initializer_list<const char*> keys) {
    // Callers index this map with operator[], which yields an empty text for an unknown key, so
    // the key list and the indexed names must stay in step.
    QMap<QString, QString> out;
    for (const char* key : keys) {
        const QString* text = extras.get<QString>(QString::fromLatin1(key));
        // Only absence or another type fails the set; an empty text counts as present.
        if (!text) return std::nullopt;
        out.insert(QString::fromLatin1(key), *text);
    }
    return out;
}

// True also guarantees that "from" is present as a text, which parsePinEntry relies on when it
// dereferences it.
bool fromIsOneOf(const core::RouteExtras& extras, std::initializer_list<const char*> values) {
    const QString* from = extras.get<QString>("from");
    if (!from) return false;
    for (const char* value : values)
        if (*from == QLatin1String(value)) return true;
    return false;
}

}  // namespace

core::Parsed<SignUpArgs> parseSignUp(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::optional);
    SignUpArgs args{in.optional<QString>("userPhone")};
    return in.finish(args);
}

core::Parsed<OtpVerificationArgs> parseOtpVerification(const core::RouteExtras& extras) {
    // With "from_sign_in" and userPhone "123" this gives {"from_sign_in", "123", nullopt,
    // nullopt}; without userPhone it falls through to the error.
    if (fromIsOneOf(extras, {"from_initial_route", "from_sign_in"}))
        if (auto t = texts(extras, {"from", "userPhone"}))
            return OtpVerificationArgs{(*t)["from"], (*t)["userPhone"], std::nullopt, std::nullopt};
    if (fromIsOneOf(extras, {"from_sign_up"}))
        if (auto t = texts(extras, {"from", "userPhone", "userName", "referralCode"}))
            return OtpVerificationArgs{(*t)["from"], (*t)["userPhone"], (*t)["userName"], (*t)["referralCode"]};
    return accountFlowError(extras);
}

core::Parsed<PinEntryArgs> parsePinEntry(const core::RouteExtras& extras, const core::RouteSession& session) {
    if (fromIsOneOf(extras, {"from_sign_in"}))
        if (auto t = texts(extras, {"from", "userPhone", "salt"}))
            return PinEntryArgs{(*t)["from"], (*t)["userPhone"], (*t)["salt"]};
    if (fromIsOneOf(extras, {"from_add_new_business_user", "from_delete_business"}))
        return PinEntryArgs{*extras.get<QString>("from"), std::nullopt, std::nullopt};
    // The session stands in only when no extras came at all: an explicit "from" of
    // "from_initial_route" matches no case here and is refused.
    if (extras.kind() == core::RouteExtras::Kind::none && session.userSignedIn)
        return PinEntryArgs{QStringLiteral("from_initial_route"), session.userPhone, std::nullopt};
    return accountFlowError(extras);
}

core::Parsed<PinSetArgs> parsePinSet(const core::RouteExtras& extras) {
    if (fromIsOneOf(extras, {"from_sign_up"}))
        if (auto t = texts(extras, {"from", "userName", "userPhone", "referralCode"}))
            return PinSetArgs{(*t)["from"], (*t)["userPhone"], (*t)["userName"], (*t)["referralCode"], std::nullopt};
    if (fromIsOneOf(extras, {"from_sign_in", "from_initial_route"}))
        if (auto t = texts(extras, {"from", "salt", "userPhone"}))
            return PinSetArgs{(*t)["from"], (*t)["userPhone"], std::nullopt, std::nullopt, (*t)["salt"]};
    return accountFlowError(extras);
}

core::Parsed<BusinessDetailsArgs> parseBusinessDetails(const core::RouteExtras& extras) {
    // The first test rejects a value of another type, the second a Ref holding nothing, so a
    // parsed result has a business to show.
    if (const auto* business = extras.whole<core::Ref<UserBusinessItem>>(); business && *business)
        return BusinessDetailsArgs{*business};
    const bool wrongKind = extras.kind() != core::RouteExtras::Kind::none;
    return core::argumentError(wrongKind ? core::ErrorType::invalid : core::ErrorType::missing,
                               QStringLiteral("business"));
}

core::Parsed<UserEntryArgs> parseUserEntry(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::optional);
    UserEntryArgs args{in.optionalOr<core::Ref<BusinessUserModel>>("entry", {})};
    return in.finish(args);
}

}  // namespace accounts
