/*
 * Adapts the application-wide state object to two narrower interfaces that other code asks for by
 * type. Both adapters hold only a reference to the provider registry and look the state object up
 * on each call, so they can be created before it is provided. Until then the settings adapter
 * answers with defaults, while the printer adapter calls straight through and needs the object to
 * be there.
 */
#include "settings/state/app_settings_provider.h"

#include "settings/data/app_settings_source.h"
#include "settings/state/app_state.h"

namespace settings {
namespace {

class AppStateSettings final : public AppSettingsSource {
public:
    explicit AppStateSettings(core::Providers& providers) : providers_(providers) {}
    bool available() const override { return providers_.has<AppStateObject>(); }
    LocalSettings localSettings() const override { return available() ? state().localSettings : LocalSettings{}; }
    BusinessSettingFlags businessSettingFlags() const override {
        return available() ? state().businessSettingFlags : BusinessSettingFlags{};
    }
    QList<core::ReportMenuGroup> menuGroups() const override {
        return available() ? state().menuGroups : QList<core::ReportMenuGroup>{};
    }
    core::Subscription watch(OnSettings onSettings) override {
        // Without a state object the caller gets an empty subscription; it is not attached later,
        // so watch has to be called again.
        if (!available()) return {};
        return providers_.get<AppStateObject>().subscribe([onSettings = std::move(onSettings)](const AppState& app) {
            // Nothing is filtered here: a change of another field, such as the online flag, is
            // passed on with the same two values.
            onSettings(app.localSettings, app.businessSettingFlags);
        });
    }

private:
    const AppState& state() const { return providers_.get<AppStateObject>().state(); }
    core::Providers& providers_;
};

// The chosen printer of the application state.
class AppStatePrinterSelection final : public PrinterSelectionStore {
public:
    explicit AppStatePrinterSelection(core::Providers& providers) : providers_(providers) {}
    QString selectedPrinterAddress() const override {
        return providers_.get<AppStateObject>().selectedPrinterAddress();
    }
    void setSelectedPrinterAddress(const std::optional<QString>& address) override {
        providers_.get<AppStateObject>().setSelectedPrinterAddress(address);
    }

private:
    core::Providers& providers_;
};

}  // namespace

void provideAppSettings(core::Providers& providers) {
    providers.provide<AppSettingsSource>([](core::Providers& p) { return std::make_unique<AppStateSettings>(p); });
    providers.provide<PrinterSelectionStore>(
        [](core::Providers& p) { return std::make_unique<AppStatePrinterSelection>(p); });
}

}  // namespace settings
