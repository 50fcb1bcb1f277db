#include "settings/data/app_settings_source.h"

namespace settings {
namespace {

// No application state: the defaults, and no change ever.
class AbsentAppSettings final : public AppSettingsSource {
public:
    bool available() const override { return false; }
    LocalSettings localSettings() const override { return {}; }
    BusinessSettingFlags businessSettingFlags() const override { return {}; }
    QList<core::ReportMenuGroup> menuGroups() const override { return {}; }
    core::Subscription watch(OnSettings) override { return {}; }
};

}  // namespace

AppSettingsSource& appSettingsOf(core::Providers& providers) {
    static AbsentAppSettings absent;
    return providers.has<AppSettingsSource>() ? providers.get<AppSettingsSource>() : absent;
}

}  // namespace settings
