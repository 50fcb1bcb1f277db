/*
 * Turns payments between their stored row, the PartyPayment model and the money row that records
 * them in the books. One field table drives both the reading of a row and the copying with
 * changes, so a field added to the model needs its entry there, while the way back to a row lists
 * its columns by hand. The payment's kind decides the transaction type, the content key and
 * whether the party lands in the customer or the supplier column.
 */
#include "parties/data/payment_models.h"

#include "books/data/ledger_fields.h"
#include "catalogue/data/record_rows.h"
#include "database/schema/integrity.h"
#include "database/schema/model_fields.h"

namespace parties {

// Must stay in step with paymentTransactionKey: the same kind has to give the matching enum value
// here and the matching content key there.
books::TransactionType paymentTransactionKind(PaymentType type) {
    return type == PaymentType::received ? books::TransactionType::paymentReceived
                                         : books::TransactionType::partyPayment;
}

QString paymentTransactionKey(PaymentType type) {
    return type == PaymentType::received ? QStringLiteral("payment_received") : QStringLiteral("party_payment");
}

// Nets the two balances, so it works whether or not both are set: due 500 with advance 200 is 300,
// thus due. A settled party (a net of 0) counts as advance.
PaymentStatus paymentStatusOf(const Party& party) {
    return party.totalDue - party.totalAdvance > 0 ? PaymentStatus::due : PaymentStatus::advance;
}

// The field table (named apart from the other model files of a unity build). A copy keeps the id,
// number, business, balance, kind, installment and creation; a type other than 1 is a payment to
// the party.
namespace payment_fields {

using PartyPaymentRow = database::PartyPaymentTableData;
constexpr auto payment = std::tuple{
    MODEL_STORED(PartyPayment, id, invoiceNo, businessId, previousBalance, saleInstallmentId),
    MODEL_STAMP_STORED(PartyPayment, createdBy, createdAt),
    database::fields::field(
        &PartyPayment::paymentType,
        [](const PartyPaymentRow& row) { return row.paymentType() == 1 ? PaymentType::received : PaymentType::party; }),
    MODEL_EDITED(PartyPayment, invoiceDate, amount, discount, partyId, paymentModeId),
    MODEL_STAMP_EDITED(PartyPayment, updatedBy),
    MODEL_EDITED(PartyPayment, attachment),
    MODEL_STAMP_EDITED(PartyPayment, updatedAt),
    MODEL_EDITED(PartyPayment, note),
    MODEL_COPIED(PartyPayment, party, payMode, saleInstallment, createdByName),
};

}  // namespace payment_fields

PartyPayment partyPaymentCopyWith(const PartyPayment& payment, const PartyPaymentChanges& changes) {
    return copyWith(payment, changes, payment_fields::payment);
}

// The kind is written as its enum index, received as 1 and party as 0, which is what the field
// table tests for on reading; reordering PaymentType would change the meaning of stored rows.
database::PartyPaymentTableData toPartyPaymentData(const PartyPayment& p) {
    database::PartyPaymentTableData row({
        ROW_STAMP(p),
        ROW_COPIED(p, attachment, note, invoiceNo, invoiceDate, amount, discount),
        .paymentType = qint64(static_cast<int>(p.paymentType)),
        ROW_COPIED(p, partyId, paymentModeId, saleInstallmentId, previousBalance),
    });
    database::requireNonEmptyFields(row.toString(),
                                    {RECORD_REQUIRED_TEXT_ENTRIES(p, id, invoiceNo, businessId, partyId, paymentModeId),
                                     RECORD_REQUIRED_CREATOR(p)});
    return row;
}

PartyPayment partyPaymentFromData(const database::PartyPaymentTableData& row, std::optional<Party> party,
                                  std::optional<settings::PayMode> payMode,
                                  std::optional<books::SaleInstallment> installment) {
    // The table fills the stored columns only; the joined records are set afterwards from the
    // arguments, and createdByName is not set here.
    PartyPayment p = fromRow<PartyPayment>(row, payment_fields::payment);
    p.party = std::move(party);
    p.payMode = std::move(payMode);
    p.saleInstallment = std::move(installment);
    return p;
}

// The caller passes the `type` that belongs to the payment's kind, as the two are not compared
// here. The reference is the payment's id, not its invoice number, which is how the row leads back
// to the payment.
books::VoucherTransaction buildPaymentTransaction(const PartyPayment& payment, const books::TransactionTypeModel& type,
                                                  const QString& transactionId, std::optional<double> paymentDiscount) {
    books::VoucherTransaction money{
        .id = transactionId,
        .transactionTypeId = type.id,
        .referenceNo = payment.id,
        .note = QString(),
        .businessId = payment.businessId,
        .stamp = {.createdBy = payment.stamp.createdBy, .createdAt = payment.stamp.createdAt}};
    const bool received = payment.paymentType == PaymentType::received;
    // The discount is carried beside the amount and not taken off it: 500 received with a discount
    // of 20 gives total 500, cash 500 and payment discount 20.
    books::VoucherTransactionChanges changes{.transactionDate = payment.invoiceDate,
                                             .paymentModeId = payment.paymentModeId,
                                             .totalAmount = payment.amount,
                                             .cash = payment.amount,
                                             .paymentDiscount = paymentDiscount};
    // Just one party column is set, so the other stays out of the changes.
    if (received)
        changes.customerId = payment.partyId;
    else
        changes.supplierId = payment.partyId;
    return books::voucherTransactionForKind(money, paymentTransactionKind(payment.paymentType), changes);
}

}  // namespace parties
