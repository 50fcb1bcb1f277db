#pragma once
// A stored payment's SMS to its party, as the SMS area sends it.
#include "messages/data/voucher_sms.h"
#include "parties/data/party_models.h"
#include "parties/data/payment_models.h"

#include <QString>

#include <optional>

namespace parties {

// Money received from the party lowers what it owes by amount + discount; money paid to it raises it.
double dueAfterPayment(bool received, double previous, double amount, std::optional<double> discount);

// To "…SMSPreviewListPaymentReceive" for money received, "…SMSPreviewListPartyPayment" otherwise;
// no invoice amount.
messages::VoucherSms paymentSms(const QString& businessId, const QString& userId, const Party& party,
                                const PartyPayment& payment);

}  // namespace parties
