#include "messages/data/sms_switch.h"

namespace messages {

void SmsSwitch::turnOn(core::ConnectivityService& connectivity, BalanceWatch balance,
                       std::function<void(SmsSwitchReport)> report) {
    turnOff();
    // A report of an ended run is dropped: its generation is no longer current.
    const int mine = *generation_;
    std::weak_ptr<int> generation = generation_;
    auto current = [generation, mine] {
        const auto g = generation.lock();
        return g && *g == mine;
    };
    online_ = connectivity.watchOnlineStatus([this, current, balance, report](bool online) {
        if (!current()) return;
        if (!online) return report(SmsSwitchReport::offline);
        balance_ = balance([current, report](qint64 left) {
            if (!current()) return;
            report(left > 0 ? SmsSwitchReport::on : SmsSwitchReport::noCredit);
        });
    });
}

void SmsSwitch::turnOff() {
    ++*generation_;
    online_.reset();
    balance_.cancel();
}

}  // namespace messages
