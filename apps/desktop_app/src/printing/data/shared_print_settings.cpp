/*
 * Guards one copy of the settings with a mutex: set replaces both parts under a single lock, and
 * the getters return copies, so no caller keeps a reference into the guarded data.
 */
#include "printing/data/shared_print_settings.h"

namespace printing {

void SharedPrintSettings::set(const settings::LocalSettings& local, const settings::BusinessSettingFlags& flags) {
    std::lock_guard lock(mutex_);
    local_ = local;
    flags_ = flags;
}

settings::LocalSettings SharedPrintSettings::localSettings() const {
    std::lock_guard lock(mutex_);
    return local_;
}

settings::BusinessSettingFlags SharedPrintSettings::businessSettingFlags() const {
    std::lock_guard lock(mutex_);
    return flags_;
}

}  // namespace printing
