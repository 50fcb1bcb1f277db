#pragma once
// What the account routes read from their extras, and the handles by which the area attaches its
// pages to the names core declares. Parsing is kept apart from the pages so that every extras rule
// is testable without widgets.
#include "accounts/data/business_repository.h"
#include "accounts/data/business_user_repository.h"
#include "core/navigation/area_registry.h"

#include <optional>

namespace accounts {

struct SignUpArgs {
    std::optional<QString> userPhone;
};
// The account-flow screens: values a matching case gives; a value the case does not give is empty.
struct OtpVerificationArgs {
    QString from;
    QString userPhone;
    std::optional<QString> userName;
    std::optional<QString> referralCode;
};
struct PinEntryArgs {
    QString from;
    std::optional<QString> userPhone;
    std::optional<QString> salt;
};
struct PinSetArgs {
    QString from;
    QString userPhone;
    std::optional<QString> userName;
    std::optional<QString> referralCode;
    std::optional<QString> salt;
};
struct BusinessDetailsArgs {
    core::Ref<UserBusinessItem> business;
};
struct UserEntryArgs {
    core::Ref<BusinessUserModel> entry;  // empty: a new business user
};

core::Parsed<SignUpArgs> parseSignUp(const core::RouteExtras& extras);
core::Parsed<OtpVerificationArgs> parseOtpVerification(const core::RouteExtras& extras);
core::Parsed<PinEntryArgs> parsePinEntry(const core::RouteExtras& extras, const core::RouteSession& session);
core::Parsed<PinSetArgs> parsePinSet(const core::RouteExtras& extras);
// Whole value: the business; another kind (or a value holding nothing) -> invalid, none -> missing.
core::Parsed<BusinessDetailsArgs> parseBusinessDetails(const core::RouteExtras& extras);
core::Parsed<UserEntryArgs> parseUserEntry(const core::RouteExtras& extras);

namespace routes {
inline const auto onboarding = core::routeHandle<core::NoArgs>("onboarding", core::parseNoExtras);
inline const auto signIn = core::routeHandle<core::NoArgs>("sign_in", core::parseNoExtras);
inline const auto signUp = core::routeHandle<SignUpArgs>("sign_up", parseSignUp);
inline const auto otpVerification = core::routeHandle<OtpVerificationArgs>("otp_verification", parseOtpVerification);
inline const auto pinEntry = core::routeHandle<PinEntryArgs>("pin_entry", parsePinEntry);
inline const auto pinSet = core::routeHandle<PinSetArgs>("pin_set", parsePinSet);
inline const auto selectBusiness = core::routeHandle<core::NoArgs>("select_business", core::parseNoExtras);
inline const auto businessManagement =
    core::routeHandle<core::PermissionArgs>("business_management", core::parsePermissionElseError);
inline const auto businessDetails = core::routeHandle<BusinessDetailsArgs>("business_details", parseBusinessDetails);
inline const auto userManagement =
    core::routeHandle<core::PermissionArgs>("user_management", core::parsePermissionElseError);
inline const auto userEntry = core::routeHandle<UserEntryArgs>("user_entry", parseUserEntry);
inline const auto closeFinancialYear =
    core::routeHandle<core::PermissionArgs>("close_financial_year", core::parsePermissionRequired);
inline const auto userProfile = core::routeHandle<core::NoArgs>("user_profile", core::parseNoExtras);
inline const auto changePinCode = core::routeHandle<core::NoArgs>("change_pin_code", core::parseNoExtras);
inline const auto businessProfile = core::routeHandle<core::NoArgs>("business_profile", core::parseNoExtras);
inline const auto referralInfo = core::routeHandle<core::NoArgs>("referral_info", core::parseNoExtras);
}  // namespace routes

}  // namespace accounts
