/*
 * Joins two watches into one report: the online status is the outer one, and each online value
 * opens a balance watch inside it. A shared generation number ties callbacks to the run that
 * created them, so those of an earlier run fall silent.
 */
#include "messages/data/sms_switch.h"

namespace messages {

void SmsSwitch::turnOn(core::ConnectivityService& connectivity, BalanceWatch balance,
                       std::function<void(SmsSwitchReport)> report) {
    // This raises the generation, so it must come before the number is read below; otherwise the
    // new run would hold a stale number.
    turnOff();
    // A report of an ended run is dropped: its generation is no longer current.
    const int mine = *generation_;
    // Held weakly so that a callback arriving after the switch is destroyed finds no generation
    // and returns before it touches this.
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
    // Raised before the watches are ended, so a callback that fires during the teardown is already
    // out of date.
    ++*generation_;
    online_.reset();
    balance_.cancel();
}

core::Subscription watchSmsLeftWhileOnline(core::ConnectivityService& connectivity, SmsRepository& balances,
                                           const QString& businessId, std::function<void(int)> onLeft) {
    auto sw = std::make_shared<SmsSwitch>();
    SmsRepository* repository = &balances;
    // The report carries only a state, so the count travels beside it in this shared value. It is
    // written before onCount triggers the report: a balance of 12 gives on and then onLeft(12),
    // and 0 gives noCredit and onLeft(0).
    auto left = std::make_shared<qint64>(0);
    sw->turnOn(
        connectivity,
        [repository, businessId, left](std::function<void(qint64)> onCount) {
            return repository->watchSmsBalance(businessId, [left, onCount](const SmsBalance& balance) {
                *left = balance.remainingSMSBalance;
                onCount(balance.remainingSMSBalance);
            });
        },
        [left, onLeft](SmsSwitchReport report) {
            onLeft(report == SmsSwitchReport::offline ? -1 : int(*left));
        });
    return core::Subscription([sw] { sw->turnOff(); });
}

}  // namespace messages
