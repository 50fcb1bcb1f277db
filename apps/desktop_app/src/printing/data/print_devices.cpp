/*
 * Connects printing to the application's providers in two ways. printDevicesOf returns functions
 * that look a service up at each call, while providePrintSettings registers a source that holds
 * its own copy of the settings and refreshes it through a watch.
 */
#include "printing/data/print_devices.h"

#include "core/foundation/subscription.h"
#include "printers/data/printer_devices.h"
#include "printing/data/shared_print_settings.h"
#include "settings/data/app_settings_source.h"

namespace printing {
namespace {

class AppStatePrintSettings final : public PrintSettingsSource {
public:
    explicit AppStatePrintSettings(settings::AppSettingsSource& app) {
        // Without available settings the copy keeps its default values and no watch is set up.
        if (!app.available()) return;
        copy_.set(app.localSettings(), app.businessSettingFlags());
        watch_ = app.watch([this](const settings::LocalSettings& local, const settings::BusinessSettingFlags& flags) {
            copy_.set(local, flags);
        });
    }
    settings::LocalSettings localSettings() const override { return copy_.localSettings(); }
    settings::BusinessSettingFlags businessSettingFlags() const override { return copy_.businessSettingFlags(); }

private:
    SharedPrintSettings copy_;
    // Declared after copy_, so it is destroyed first, while the copy its callback writes to still
    // exists.
    core::Subscription watch_;
};

}  // namespace

PrintDevices printDevicesOf(core::Providers& providers) {
    // The functions below copy this pointer, so the providers must outlive the returned
    // PrintDevices.
    core::Providers* p = &providers;
    PrintDevices devices;
    devices.printers = [p]() -> printers::PrinterService& { return p->get<printers::PrinterDevices>().service(); };
    devices.selection = [p]() -> const settings::PrinterSelectionStore& {
        return p->get<settings::PrinterSelectionStore>();
    };
    devices.localSettings = [p] { return settings::appSettingsOf(*p).localSettings(); };
    devices.showPrinterDevicesSheet = [p](QWidget* over) {
        // Does nothing when no hook is provided.
        if (p->has<settings::PrinterDevicesSheetHook>()) p->get<settings::PrinterDevicesSheetHook>().show(over);
    };
    return devices;
}

void providePrintSettings(core::Providers& providers) {
    providers.provide<PrintSettingsSource>(
        [](core::Providers& p) { return std::make_unique<AppStatePrintSettings>(settings::appSettingsOf(p)); });
}

}  // namespace printing
