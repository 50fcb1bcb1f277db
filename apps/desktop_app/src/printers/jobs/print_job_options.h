#pragma once
// The options every thermal job takes, read from the device settings at the moment of printing.
#include "settings/data/local_settings.h"

namespace printers {

// Thermal printers are taken as 203 dots per inch.
inline constexpr int kThermalDpi = 203;

struct PrintJobOptions {
    bool autoCut = true;     // the device setting `invoiceAutoCut`
    bool openDrawer = true;  // the device setting `autoDrawerOpen`
    bool operator==(const PrintJobOptions&) const = default;
};

// The options of a job from the device settings as they are now (receipts) or were when the
// label page opened (labels).
PrintJobOptions printJobOptionsFromSettings(const settings::LocalSettings& settings);

}  // namespace printers
