/*
 * Copies a party's identity into the message records, together with amounts the caller has already
 * worked out. Nothing is looked up or checked here, so the phone goes on exactly as the party
 * holds it.
 */
#include "parties/data/party_sms.h"

namespace parties {

// An amount left out stays absent in the message instead of turning into 0.
messages::VoucherSmsParty voucherSmsParty(const Party& party, std::optional<double> previousDue,
                                          std::optional<double> invoiceAmount, std::optional<double> paidAmount,
                                          double dueAmount) {
    return {.partyId = party.id,
            .partyName = party.partyName,
            .previousDue = previousDue,
            .invoiceAmount = invoiceAmount,
            .paidAmount = paidAmount,
            .dueAmount = dueAmount,
            .mobileNumber = party.mobileNumber};
}

messages::VoucherSmsReference referenceSmsParty(const Party& party, const QString& referenceNo, double totalAmount) {
    return {.partyId = party.id,
            .partyName = party.partyName,
            .referenceNo = referenceNo,
            .totalAmount = totalAmount,
            .mobileNumber = party.mobileNumber};
}

// The balance is worked out from the party as passed in.
messages::DueSmsParty dueSmsParty(const Party& party) {
    return {.partyId = party.id,
            .partyName = party.partyName,
            .mobileNumber = party.mobileNumber,
            .balance = party.balance()};
}

}  // namespace parties
