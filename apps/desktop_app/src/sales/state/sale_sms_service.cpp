#include "sales/state/sale_sms_service.h"

namespace sales {

ApiSaleSms::ApiSaleSms(messages::SmsRepository& balances, const messages::PartySmsRepository& sender)
    : VoucherSmsClient(balances, sender) {}

core::Subscription ApiSaleSms::watchSmsBalance(const QString& businessId, std::function<void(int)> onBalance) {
    return remainingSms(businessId, std::move(onBalance));
}

QFuture<bool> ApiSaleSms::sendSaleSms(const QString& businessId, const parties::Party& customer, const Sale& sale,
                                      const QString& userId) {
    return sender_.sendSaleSms(businessId, customer, sale, userId);
}

QFuture<messages::DueSmsOutcome> ApiSaleSms::sendQuickSaleDueSms(const QString& businessId,
                                                                 const parties::Party& customer,
                                                                 const QString& userId) {
    return sender_.sendQuickSaleDueSms(businessId, customer, userId);
}

}  // namespace sales
