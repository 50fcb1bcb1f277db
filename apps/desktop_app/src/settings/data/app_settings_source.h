#pragma once
// What the areas read of the application state: the device settings, the business setting flags
// and the user's menu, and a call on each change. The settings area provides it over its
// application state (settings/state/app_settings_provider.h); before the application root has
// provided that state every read answers the defaults and a watch is never called.
#include "core/foundation/providers.h"
#include "core/foundation/subscription.h"
#include "core/navigation/menu_models.h"
#include "settings/data/business_setting_flags.h"
#include "settings/data/local_settings.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace settings {

class AppSettingsSource {
public:
    using OnSettings = std::function<void(const LocalSettings&, const BusinessSettingFlags&)>;

    virtual ~AppSettingsSource() = default;
    // Whether the application state is there.
    virtual bool available() const = 0;
    virtual LocalSettings localSettings() const = 0;
    virtual BusinessSettingFlags businessSettingFlags() const = 0;
    virtual QList<core::ReportMenuGroup> menuGroups() const = 0;
    // Calls back with the settings of every state the application state publishes.
    virtual core::Subscription watch(OnSettings onSettings) = 0;

    // The device's date type (the simple date without the state).
    uikit::DateType dateType() const { return localSettings().dateType; }
    // The permission of the first menu item whose route is `route`; none without one.
    std::optional<core::MenuPermission> menuPermissionOfRoute(const QString& route) const {
        for (const core::ReportMenuGroup& group : menuGroups())
            for (const core::ReportMenuItem& item : group.items)
                if (item.route == route) return item.permission;
        return std::nullopt;
    }
};

// The provided source, or one that answers the defaults where the settings area is not there.
AppSettingsSource& appSettingsOf(core::Providers& providers);

// Opens the printer devices sheet over a page; provided by the printers area.
struct PrinterDevicesSheetHook {
    std::function<void(QWidget* over)> show;
};

}  // namespace settings
