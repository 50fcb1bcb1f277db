#pragma once
// The purchase entry's SMS through the SMS service client: the business's SMS left and the
// supplier SMS of a stored purchase, for the session's business and user.
#include "messages/data/party_sms_repository.h"
#include "messages/data/sms_repository.h"
#include "purchases/state/purchase_entry_cubit.h"
#include "vouchers/state/voucher_sms.h"

#include <QString>

namespace purchases {

class ApiPurchaseSms : public PurchaseSmsSender,
                       private vouchers::VoucherSmsClient<messages::SmsRepository, messages::PartySmsRepository> {
public:
    ApiPurchaseSms(messages::SmsRepository& balances, const messages::PartySmsRepository& sender, QString businessId,
                   QString userId);

    QFuture<bool> sendPurchaseSms(const parties::Party& supplier, const Purchase& purchase) override;
    // The remaining SMS (the last known one first); a failed read delivers nothing.
    [[nodiscard]] core::Subscription watchSmsBalance(const QString& businessId,
                                                     std::function<void(int)> onBalance) override;
};

}  // namespace purchases
