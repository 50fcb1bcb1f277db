#pragma once
// The SMS the business has left, as the voucher entries' SMS services deliver it.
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

}  // namespace vouchers
