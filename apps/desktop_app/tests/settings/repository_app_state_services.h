#pragma once
// The application state's services as start-up wires them to the setting details repository: the
// business setting rows (unless left out) and the device settings' store; every other stream
// stays unopened.
#include "core/foundation/subscription.h"
#include "settings/data/setting_details_repository.h"
#include "settings/state/app_state.h"

namespace settings_test {

class RepositoryAppStateServices : public settings::AppStateServices {
public:
    enum class Rows { followed, leftOut };
    explicit RepositoryAppStateServices(settings::SettingDetailsRepository& repository, Rows rows = Rows::followed)
        : repository_(repository),
          rows_(rows) {}
    core::Subscription watchBusinessSettingRows(Listener<QList<settings::SettingDetailItem>> onRows) override {
        if (rows_ == Rows::leftOut) return {};
        return core::holdAsSubscription(repository_.watchBusinessSettingRows(std::move(onRows)));
    }
    void saveLocalSettings(const settings::LocalSettings& settings) override {
        repository_.saveLocalSettings(settings);
    }

private:
    settings::SettingDetailsRepository& repository_;
    Rows rows_;
};

}  // namespace settings_test
