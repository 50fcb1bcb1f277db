#pragma once
// The kinds of voucher in the ledger. Each kind is one row of "transaction_type", found by its
// content key; the rows come from the server and the application never writes them.
#include <QString>
#include <QStringList>

#include "uikit/l10n.h"

#include <array>
#include <optional>

namespace books {

enum class TransactionType {
    sale,
    purchase,
    saleReturn,
    purchaseReturn,
    paymentReceived,
    partyPayment,
    cashIn,
    cashOut,
    expense,
    otherIncome,
    productOpeningEntry,
    productDamage,
    customerOpening,
    supplierOpening,
    bankOpening,
    fundTransfer,
    fundCashIn,
    fundCashOut,
};

inline constexpr std::array<TransactionType, 18> kAllTransactionTypes = {
    TransactionType::sale,
    TransactionType::purchase,
    TransactionType::saleReturn,
    TransactionType::purchaseReturn,
    TransactionType::paymentReceived,
    TransactionType::partyPayment,
    TransactionType::cashIn,
    TransactionType::cashOut,
    TransactionType::expense,
    TransactionType::otherIncome,
    TransactionType::productOpeningEntry,
    TransactionType::productDamage,
    TransactionType::customerOpening,
    TransactionType::supplierOpening,
    TransactionType::bankOpening,
    TransactionType::fundTransfer,
    TransactionType::fundCashIn,
    TransactionType::fundCashOut,
};

// The "content_key" of the kind's "transaction_type" row ("sale", "fund_transfer_cash_in", ...).
QString contentKey(TransactionType kind);
// The kind of a content key; nothing for a key no kind carries.
std::optional<TransactionType> transactionTypeFromContentKey(const QString& key);

// The texts of a type's stored name ("Sale", "Payment Received": the names the server gives the
// voucher kinds' rows), by which a screen shows it in the language; nothing for another name. The
// stored name stays as it is: the reports compare it and peers read it.
std::optional<uikit::Tx> transactionTypeNameTx(const QString& storedName);
// The stored name in the current language: its Bangla twin on a Bangla screen, else the name itself.
QString shownTransactionTypeName(const QString& storedName);

// Content-key lists, each in its fixed order.
// The cash in list.
const QStringList& moneyInKinds();
// The cash out list.
const QStringList& moneyOutKinds();
// With supplierKinds, the kinds of a party's transactions.
const QStringList& customerKinds();
const QStringList& supplierKinds();
// A party's opening balance rows.
const QStringList& partyOpeningKinds();
// A product's history (damage is not part of it).
const QStringList& productHistoryKinds();

}  // namespace books
