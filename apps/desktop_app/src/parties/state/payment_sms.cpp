/*
 * Turns a stored payment into the SMS request for its party. The balance after the payment is
 * worked out first and goes into the request body beside the previous balance.
 */
#include "parties/state/payment_sms.h"

#include "parties/data/party_sms.h"

namespace parties {

double dueAfterPayment(bool received, double previous, double amount, std::optional<double> discount) {
    // A missing discount counts as 0. With previous 500, amount 100 and discount 20, a receipt
    // leaves 380 and a payment made leaves 620.
    const double settled = amount + discount.value_or(0);
    return received ? previous - settled : previous + settled;
}

messages::VoucherSms paymentSms(const QString& businessId, const QString& userId, const Party& party,
                                const PartyPayment& payment) {
    const bool received = payment.paymentType == PaymentType::received;
    const QString path = messages::kVoucherSmsPathPrefix + (received ? QStringLiteral("SMSPreviewListPaymentReceive")
                                                                     : QStringLiteral("SMSPreviewListPartyPayment"));
    return {path,
            messages::voucherSmsRequestBody(
                businessId, userId,
                voucherSmsParty(party, payment.previousBalance, std::nullopt, payment.amount,
                                dueAfterPayment(received, payment.previousBalance, payment.amount, payment.discount)))};
}

}  // namespace parties
