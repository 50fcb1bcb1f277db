#pragma once
// The device and business settings the sale list, total sale list and sale details show by, and
// how a screen follows their changes while it is open.
#include "core/foundation/subscription.h"
#include "settings/data/business_setting_flags.h"
#include "settings/data/local_settings.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"

#include <functional>

namespace sales {

struct SaleScreenSettings {
    uikit::DateType dateType = uikit::DateType::simpleDate;
    int decimalPoint = 2;
    bool deliveryChallan = false;
    // The sale entry's business flags and device choices.
    settings::BusinessSettingFlags flags{};
    bool multiTabSale = true;
    // The device setting that keeps the display on while the quick sale is open.
    bool keepScreenLightOn = false;
    bool operator==(const SaleScreenSettings&) const = default;
};

// Delivers the settings now and after each change until the subscription ends.
using SaleScreenSettingsWatch = std::function<core::Subscription(std::function<void(const SaleScreenSettings&)>)>;

// Follows `watch` (when there is one) while the subscription lives: settings other than `shown`
// are kept in it and `changed` runs.
[[nodiscard]] inline core::Subscription followScreenSettings(const SaleScreenSettingsWatch& watch,
                                                             SaleScreenSettings& shown, std::function<void()> changed) {
    if (!watch) return {};
    return watch([&shown, changed = std::move(changed)](const SaleScreenSettings& settings) {
        if (settings == shown) return;
        shown = settings;
        changed();
    });
}

// The settings of the settings area's device settings and business flags.
inline SaleScreenSettings saleScreenSettingsOf(const settings::LocalSettings& local,
                                               const settings::BusinessSettingFlags& flags) {
    return {local.dateType,        uikit::decimalDigitsOf(local.decimalPoint),
            flags.deliveryChallan, flags,
            local.multiTabSale,    local.keepScreenLightOn};
}

}  // namespace sales
