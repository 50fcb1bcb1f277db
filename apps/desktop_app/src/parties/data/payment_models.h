#pragma once
// A party payment: money paid to a party or received from one (a due collection, also the
// collection of one installment of a sale), stored in "party_receive_payments" together with one
// money row whose reference is the payment's id.
#include "books/data/transaction_type.h"
#include "books/data/voucher_ledger.h"
#include "database/generated/rows.h"
#include "database/schema/record_stamp.h"
#include "parties/data/party_models.h"
#include "books/data/sale_installments.h"
#include "settings/data/pay_mode_models.h"

#include <QString>

#include <optional>

namespace parties {

// Money paid to the party (0) or received from it (1); stored as its index. The route extras
// declare it opaquely.
enum class PaymentType : int { party, received };
books::TransactionType paymentTransactionKind(PaymentType type);
// The content key of the money row's transaction type: "party_payment" or "payment_received".
QString paymentTransactionKey(PaymentType type);

// Worked out from the party whenever it is shown; never stored.
enum class PaymentStatus { due, advance };
PaymentStatus paymentStatusOf(const Party& party);

struct PartyPayment {
    QString id{};
    QString invoiceNo{};
    qint64 invoiceDate = 0;
    QString businessId{};
    database::RecordStamp stamp{};
    double amount = 0;
    std::optional<double> discount{};
    // The party's balance just before this payment; positive: the party owed.
    double previousBalance = 0;
    PaymentType paymentType = PaymentType::party;
    QString partyId{};
    QString paymentModeId{};
    std::optional<QString> saleInstallmentId{};
    std::optional<QString> attachment{};
    // Filled by reads.
    std::optional<Party> party{};
    std::optional<settings::PayMode> payMode{};
    // With the invoice number of its sale copied in.
    std::optional<books::SaleInstallment> saleInstallment{};
    std::optional<QString> note{};
    // The creator's user name; filled by the details and for printing.
    std::optional<QString> createdByName{};
    bool operator==(const PartyPayment&) const = default;
};

// A field left out keeps its value; every other field is always kept.
struct PartyPaymentChanges {
    std::optional<qint64> invoiceDate{};
    std::optional<QString> partyId{};
    std::optional<double> amount{};
    std::optional<QString> attachment{};
    std::optional<books::SaleInstallment> saleInstallment{};
    std::optional<QString> createdByName{};
    std::optional<QString> updatedBy{};
    std::optional<Party> party{};
    std::optional<qint64> updatedAt{};
    std::optional<double> discount{};
    std::optional<settings::PayMode> payMode{};
    std::optional<QString> note{};
    std::optional<QString> paymentModeId{};
};
PartyPayment partyPaymentCopyWith(const PartyPayment& payment, const PartyPaymentChanges& changes);

// Refuses an empty id, invoiceNo, businessId, partyId, paymentModeId or createdBy ("Field is empty").
database::PartyPaymentTableData toPartyPaymentData(const PartyPayment& payment);
PartyPayment partyPaymentFromData(const database::PartyPaymentTableData& row, std::optional<Party> party = {},
                                  std::optional<settings::PayMode> payMode = {},
                                  std::optional<books::SaleInstallment> installment = {});

// The money row of a payment under the transaction type of its kind: amount as total and cash,
// the discount as payment discount (an installment receipt passes none), the party in the
// customer (received) or supplier (paid) column, dated at the payment's date.
books::VoucherTransaction buildPaymentTransaction(const PartyPayment& payment, const books::TransactionTypeModel& type,
                                                  const QString& transactionId, std::optional<double> paymentDiscount);

}  // namespace parties
