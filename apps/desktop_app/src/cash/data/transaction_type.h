#pragma once
// The kinds of voucher in the ledger. Each kind is one row of "transaction_type", found by its
// content key; the rows come from the server and the application never writes them.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace cash {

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

}  // namespace cash
