#pragma once
// A party as the SMS area knows it: its id, name and phone, beside a voucher's amounts or what it
// owes. Every voucher kind's SMS names its party through these.
#include "messages/data/sms_models.h"
#include "messages/data/voucher_sms.h"
#include "parties/data/party_models.h"

#include <optional>

namespace parties {

messages::VoucherSmsParty voucherSmsParty(const Party& party, std::optional<double> previousDue,
                                          std::optional<double> invoiceAmount, std::optional<double> paidAmount,
                                          double dueAmount);

// The voucher named by its number and total (a purchase order).
messages::VoucherSmsReference referenceSmsParty(const Party& party, const QString& referenceNo, double totalAmount);

// The party of a due message, with its balance.
messages::DueSmsParty dueSmsParty(const Party& party);

}  // namespace parties
