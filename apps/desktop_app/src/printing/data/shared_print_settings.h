#pragma once
// The print settings as documents read them beside the window's thread: a copy of the
// application's device settings and business flags, replaced on the window's thread whenever
// they change, read from any thread.
#include "printing/data/print_settings.h"

#include <mutex>

namespace printing {

class SharedPrintSettings final : public PrintSettingsSource {
public:
    void set(const settings::LocalSettings& local, const settings::BusinessSettingFlags& flags);
    settings::LocalSettings localSettings() const override;
    settings::BusinessSettingFlags businessSettingFlags() const override;

private:
    mutable std::mutex mutex_;
    settings::LocalSettings local_;
    settings::BusinessSettingFlags flags_;
};

}  // namespace printing
