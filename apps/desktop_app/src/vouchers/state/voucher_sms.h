#pragma once
// The SMS the business has left, as the voucher entries' SMS services deliver it, and the
// entries' "Send SMS" press.
#include <QString>

#include <functional>
#include <utility>

namespace vouchers {

// Follows the business's SMS balance, delivering the SMS left as a whole number. Balances: the SMS
// service client's balance watch (`watchSmsBalance(businessId, onBalance)`, a balance with
// `remainingSMSBalance`).
template <class Balances>
[[nodiscard]] auto watchRemainingSms(Balances& balances, const QString& businessId, std::function<void(int)> onBalance) {
    return balances.watchSmsBalance(businessId, [onBalance](const auto& balance) {
        onBalance(int(balance.remainingSMSBalance));
    });
}

// What an entry's SMS service holds: the SMS service client's balance watch and sender, and the
// session's business and user its SMS go out for (empty where each call names them). An area's
// service derives from it and sends through `sender_`.
template <class Balances, class Sender>
class VoucherSmsClient {
protected:
    VoucherSmsClient(Balances& balances, const Sender& sender, QString businessId = {}, QString userId = {})
        : balances_(balances), sender_(sender), businessId_(std::move(businessId)), userId_(std::move(userId)) {}

    // The remaining SMS (the last known one first); a failed read delivers nothing.
    [[nodiscard]] auto remainingSms(const QString& businessId, std::function<void(int)> onBalance) {
        return watchRemainingSms(balances_, businessId, std::move(onBalance));
    }

    Balances& balances_;
    const Sender& sender_;
    QString businessId_;
    QString userId_;
};

// The "Send SMS" press of an entry: an option that is on turns off (`set(false)`); one that is off
// turns on once the line is up and the business has SMS left (`set(true)`), else `refused(report)`
// says why. Without a connectivity check or an SMS service it stays off; nothing is heard once
// `closed`. Switch: the entry's SMS switch; Services: the entry's, with `connectivity` and `sms`.
template <class Switch, class Services, class BalanceWatch, class Set, class Refused>
void pressSendSms(Switch& sms, bool on, const Services& services, BalanceWatch balance, const bool& closed, Set set,
                  Refused refused) {
    if (on) {
        sms.turnOff();
        set(false);
        return;
    }
    if (!services.connectivity || !services.sms) return;
    sms.turnOn(*services.connectivity, std::move(balance), [&closed, set, refused](auto report) {
        if (closed) return;
        if (report == decltype(report)::on)
            set(true);
        else
            refused(report);
    });
}

}  // namespace vouchers
