#pragma once
// The sale entry's and the quick sale's SMS through the SMS service client.
#include "messages/data/party_sms_repository.h"
#include "messages/data/sms_repository.h"
#include "sales/state/sale_entry_hooks.h"
#include "vouchers/state/voucher_sms.h"

namespace sales {

class ApiSaleSms : public SaleSmsService,
                   private vouchers::VoucherSmsClient<messages::SmsRepository, messages::PartySmsRepository> {
public:
    ApiSaleSms(messages::SmsRepository& balances, const messages::PartySmsRepository& sender);

    // The remaining SMS (the last known one first); a failed read delivers nothing.
    [[nodiscard]] core::Subscription watchSmsBalance(const QString& businessId,
                                                     std::function<void(int)> onBalance) override;
    QFuture<bool> sendSaleSms(const QString& businessId, const parties::Party& customer, const Sale& sale,
                              const QString& userId) override;
    QFuture<messages::DueSmsOutcome> sendQuickSaleDueSms(const QString& businessId, const parties::Party& customer,
                                                         const QString& userId) override;
};

}  // namespace sales
