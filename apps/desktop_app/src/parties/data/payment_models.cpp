#include "parties/data/payment_models.h"

#include "cash/data/ledger_fields.h"
#include "database/schema/integrity.h"

namespace parties {

cash::TransactionType paymentTransactionKind(PaymentType type) {
    return type == PaymentType::received ? cash::TransactionType::paymentReceived
                                         : cash::TransactionType::partyPayment;
}

QString paymentTransactionKey(PaymentType type) {
    return type == PaymentType::received ? QStringLiteral("payment_received") : QStringLiteral("party_payment");
}

PaymentStatus paymentStatusOf(const Party& party) {
    return party.totalDue - party.totalAdvance > 0 ? PaymentStatus::due : PaymentStatus::advance;
}

PartyPayment partyPaymentCopyWith(const PartyPayment& payment, const PartyPaymentChanges& c) {
    PartyPayment p = payment;
    if (c.invoiceDate) p.invoiceDate = *c.invoiceDate;
    if (c.partyId) p.partyId = *c.partyId;
    if (c.amount) p.amount = *c.amount;
    if (c.attachment) p.attachment = c.attachment;
    if (c.saleInstallment) p.saleInstallment = c.saleInstallment;
    if (c.createdByName) p.createdByName = c.createdByName;
    if (c.updatedBy) p.updatedBy = c.updatedBy;
    if (c.party) p.party = c.party;
    if (c.updatedAt) p.updatedAt = c.updatedAt;
    if (c.discount) p.discount = c.discount;
    if (c.payMode) p.payMode = c.payMode;
    if (c.note) p.note = c.note;
    if (c.paymentModeId) p.paymentModeId = *c.paymentModeId;
    return p;
}

database::PartyPaymentTableData toPartyPaymentData(const PartyPayment& p) {
    database::PartyPaymentTableData row({
        .id = p.id,
        .createdBy = p.createdBy,
        .updatedBy = p.updatedBy,
        .createdAt = p.createdAt,
        .updatedAt = p.updatedAt,
        .businessId = p.businessId,
        .attachment = p.attachment,
        .note = p.note,
        .invoiceNo = p.invoiceNo,
        .invoiceDate = p.invoiceDate,
        .amount = p.amount,
        .discount = p.discount,
        .paymentType = qint64(static_cast<int>(p.paymentType)),
        .partyId = p.partyId,
        .paymentModeId = p.paymentModeId,
        .saleInstallmentId = p.saleInstallmentId,
        .previousBalance = p.previousBalance,
    });
    database::requireNonEmptyFields(row.toString(), {{"id", &p.id},
                                                     {"invoiceNo", &p.invoiceNo},
                                                     {"businessId", &p.businessId},
                                                     {"partyId", &p.partyId},
                                                     {"paymentModeId", &p.paymentModeId},
                                                     {"createdBy", &p.createdBy}});
    return row;
}

PartyPayment partyPaymentFromData(const database::PartyPaymentTableData& row, std::optional<Party> party,
                                  std::optional<settings::PayMode> payMode,
                                  std::optional<sales::SaleInstallment> installment) {
    PartyPayment p;
    p.id = row.id();
    p.invoiceNo = row.invoiceNo();
    p.invoiceDate = row.invoiceDate();
    p.businessId = row.businessId();
    p.amount = row.amount();
    p.discount = row.discount();
    p.previousBalance = row.previousBalance();
    p.paymentType = row.paymentType() == 1 ? PaymentType::received : PaymentType::party;
    p.partyId = row.partyId();
    p.paymentModeId = row.paymentModeId();
    p.saleInstallmentId = row.saleInstallmentId();
    p.createdBy = row.createdBy();
    p.updatedBy = row.updatedBy();
    p.attachment = row.attachment();
    p.createdAt = row.createdAt();
    p.updatedAt = row.updatedAt();
    p.party = std::move(party);
    p.payMode = std::move(payMode);
    p.saleInstallment = std::move(installment);
    p.note = row.note();
    return p;
}

cash::VoucherTransaction buildPaymentTransaction(const PartyPayment& payment, const cash::TransactionTypeModel& type,
                                                 const QString& transactionId,
                                                 std::optional<double> paymentDiscount) {
    cash::VoucherTransaction money{.id = transactionId,
                                   .transactionTypeId = type.id,
                                   .referenceNo = payment.id,
                                   .note = QString(),
                                   .businessId = payment.businessId,
                                   .createdBy = payment.createdBy,
                                   .createdAt = payment.createdAt};
    const bool received = payment.paymentType == PaymentType::received;
    cash::VoucherTransactionChanges changes{.transactionDate = payment.invoiceDate,
                                            .paymentModeId = payment.paymentModeId,
                                            .totalAmount = payment.amount,
                                            .cash = payment.amount,
                                            .paymentDiscount = paymentDiscount};
    if (received)
        changes.customerId = payment.partyId;
    else
        changes.supplierId = payment.partyId;
    return cash::voucherTransactionForKind(money, paymentTransactionKind(payment.paymentType), changes);
}

}  // namespace parties
