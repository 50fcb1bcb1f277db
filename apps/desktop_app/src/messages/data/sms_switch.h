#pragma once
// The "Send SMS" switch of the voucher entries: it turns on only while the line is up and the
// business has SMS left. Turning it on watches the online status; each online value subscribes
// to the balance and reports on (some left) or noCredit ("You have 0 sms left "); each offline
// value reports offline ("No Internet Connection!"). Turning it off ends both watches, so later
// connectivity changes report nothing.
#include "core/foundation/subscription.h"
#include "core/network/connectivity_service.h"
#include "messages/data/sms_repository.h"

#include <QString>

#include <functional>
#include <memory>

namespace messages {

enum class SmsSwitchReport { on, noCredit, offline };

class SmsSwitch {
public:
    // Subscribes to the business's SMS left: the callback gets the remaining count.
    using BalanceWatch = std::function<core::Subscription(std::function<void(qint64)>)>;

    // Starts the watches (ending any running ones); `report` runs on every outcome.
    void turnOn(core::ConnectivityService& connectivity, BalanceWatch balance,
                std::function<void(SmsSwitchReport)> report);
    // Ends the watches; nothing is reported afterwards.
    void turnOff();
    bool watching() const { return online_ != nullptr; }

private:
    std::unique_ptr<core::OnlineStatusWatch> online_;
    core::Subscription balance_;
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

// The same rule as one count for the entries whose SMS service reports offline as a negative
// count: each online value reads the business's SMS left and gives it, each offline value gives
// −1. Ending the subscription ends both watches.
[[nodiscard]] core::Subscription watchSmsLeftWhileOnline(core::ConnectivityService& connectivity,
                                                         SmsRepository& balances, const QString& businessId,
                                                         std::function<void(int)> onLeft);

// The balance watch of an entry's SMS service (anything with watchSmsBalance(businessId, int callback)).
template <typename Service>
SmsSwitch::BalanceWatch smsBalanceWatchOf(Service* service, QString businessId) {
    return [service, businessId](std::function<void(qint64)> onLeft) {
        return service->watchSmsBalance(businessId, [onLeft](int left) { onLeft(left); });
    };
}

}  // namespace messages
