#pragma once
// The SMS the business has left, as the voucher entries' SMS services deliver it.
#include <QString>

#include <functional>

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

}  // namespace vouchers
