/*
 * Connects the sale screens' SMS calls to the shared voucher SMS client, the private base that
 * supplies both the balance watch and the sender. The methods only build the request and pass on
 * the client's subscription or future, so they keep no state of their own.
 */
#include "sales/state/sale_sms_service.h"

#include "parties/data/party_sms.h"
#include "sales/state/sale_sms.h"

namespace sales {

ApiSaleSms::ApiSaleSms(messages::SmsRepository& balances, const messages::PartySmsRepository& sender)
    : VoucherSmsClient(balances, sender) {}

core::Subscription ApiSaleSms::watchSmsBalance(const QString& businessId, std::function<void(int)> onBalance) {
    return remainingSms(businessId, std::move(onBalance));
}

QFuture<bool> ApiSaleSms::sendSaleSms(const QString& businessId, const parties::Party& customer, const Sale& sale,
                                      const QString& userId) {
    return sender_.sendVoucherSms(saleSms(businessId, userId, customer, sale));
}

QFuture<messages::DueSmsOutcome> ApiSaleSms::sendQuickSaleDueSms(const QString& businessId,
                                                                 const parties::Party& customer,
                                                                 const QString& userId) {
    // No sale goes into this message: its party part is built from the customer alone, unlike
    // saleSms.
    return sender_.sendQuickSaleDueSms(businessId, parties::dueSmsParty(customer), userId);
}

}  // namespace sales
