#pragma once
// What the settings routes read from their extras, and the handles by which the area attaches its
// pages to the names core declares.
#include "core/navigation/area_registry.h"
#include "settings/data/pay_mode_models.h"
#include "settings/data/setting_models.h"

namespace settings {

struct SettingDetailsArgs {
    core::Ref<SettingItem> item;
};
struct PayModeEntryArgs {
    core::Ref<PayMode> payMode;  // empty: a new pay mode
    QStringList names;           // the names already in use
};
struct PayModeDetailsArgs {
    core::Ref<PayMode> entry;
};

// Whole value: the section, required, else the error page.
core::Parsed<SettingDetailsArgs> parseSettingDetails(const core::RouteExtras& extras);
// "map required; payMode: optional; names: list of texts, required".
core::Parsed<PayModeEntryArgs> parsePayModeEntry(const core::RouteExtras& extras);
// "map required; entry: PayMode, required".
core::Parsed<PayModeDetailsArgs> parsePayModeDetails(const core::RouteExtras& extras);

namespace routes {
inline const auto settings = core::routeHandle<core::NoArgs>("settings", core::parseNoExtras);
inline const auto settingDetails = core::routeHandle<SettingDetailsArgs>("setting_details", parseSettingDetails);
inline const auto invoiceTemplate = core::routeHandle<core::NoArgs>("invoice_template", core::parseNoExtras);
inline const auto payModeList = core::routeHandle<core::PermissionArgs>("pay_mode_list", core::parsePermissionRequired);
inline const auto payModeEntry = core::routeHandle<PayModeEntryArgs>("pay_mode_entry", parsePayModeEntry);
inline const auto payModeDetails = core::routeHandle<PayModeDetailsArgs>("pay_mode_details", parsePayModeDetails);
inline const auto additionalChargeList =
    core::routeHandle<core::PermissionArgs>("additional_charge_list", core::parsePermissionRequired);
}  // namespace routes

}  // namespace settings
