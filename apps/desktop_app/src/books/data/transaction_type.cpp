/*
 * Translates voucher kinds to and from the content keys stored in the database, finds the display
 * texts of stored type names, and holds the lists of keys that queries filter by. contentKey is
 * the one mapping from kind to key, and the reverse lookup runs it over kAllTransactionTypes
 * instead of keeping a second table. The lists spell their keys out as text, so a key changed in
 * contentKey must be changed there too.
 */
#include "books/data/transaction_type.h"

#include "books/data/transaction_type_texts.h"

namespace books {

QString contentKey(TransactionType kind) {
    // There is no default case, so a compiler can warn when a new kind has no key.
    switch (kind) {
        case TransactionType::sale:
            return QStringLiteral("sale");
        case TransactionType::purchase:
            return QStringLiteral("purchase");
        case TransactionType::saleReturn:
            return QStringLiteral("sale_return");
        case TransactionType::purchaseReturn:
            return QStringLiteral("purchase_return");
        case TransactionType::paymentReceived:
            return QStringLiteral("payment_received");
        case TransactionType::partyPayment:
            return QStringLiteral("party_payment");
        case TransactionType::cashIn:
            return QStringLiteral("cash_in");
        case TransactionType::cashOut:
            return QStringLiteral("cash_out");
        case TransactionType::expense:
            return QStringLiteral("expense");
        case TransactionType::otherIncome:
            return QStringLiteral("other_income");
        case TransactionType::productOpeningEntry:
            return QStringLiteral("product_opening_entry");
        case TransactionType::productDamage:
            return QStringLiteral("product_damage");
        case TransactionType::customerOpening:
            return QStringLiteral("customer_opening");
        case TransactionType::supplierOpening:
            return QStringLiteral("supplier_opening");
        case TransactionType::bankOpening:
            return QStringLiteral("bank_opening");
        case TransactionType::fundTransfer:
            return QStringLiteral("fund_transfer");
        case TransactionType::fundCashIn:
            return QStringLiteral("fund_transfer_cash_in");
        case TransactionType::fundCashOut:
            return QStringLiteral("fund_transfer_cash_out");
    }
    // Reached only by a value outside the cases above.
    return {};
}

// Compares exactly, including case: "sale_return" matches at the third kind, "Sale" matches none.
// A kind left out of kAllTransactionTypes would still have a key but could not be found by it.
std::optional<TransactionType> transactionTypeFromContentKey(const QString& key) {
    for (TransactionType kind : kAllTransactionTypes) {
        if (contentKey(kind) == key) return kind;
    }
    return std::nullopt;
}

// Matches the stored name against the English text of ten kinds. Openings, damage and fund
// transfers are not among them, so shownTransactionTypeName shows those names as stored. Changing
// an English text here also changes which stored names are recognised.
std::optional<uikit::Tx> transactionTypeNameTx(const QString& storedName) {
    namespace t = type_texts;
    for (const uikit::Tx& tx : {t::sale, t::purchase, t::saleReturn, t::purchaseReturn, t::paymentReceived,
                                t::partyPayment, t::cashIn, t::cashOut, t::expense, t::otherIncome})
        if (storedName == QLatin1String(tx.en)) return tx;
    return std::nullopt;
}

QString shownTransactionTypeName(const QString& storedName) {
    const std::optional<uikit::Tx> tx = transactionTypeNameTx(storedName);
    return tx ? uikit::tr2(*tx) : storedName;
}

// Returns go against their voucher: a purchase return brings money in, a sale return takes it out.
// Fund transfer kinds are in neither list, so cashMovementsQuery leaves them out even when their
// cash is above zero. The list is built on the first call and lives until the program ends, so the
// reference may be kept.
const QStringList& moneyInKinds() {
    static const QStringList keys{"sale", "cash_in", "payment_received", "purchase_return", "other_income"};
    return keys;
}

const QStringList& moneyOutKinds() {
    static const QStringList keys{"purchase", "cash_out", "party_payment", "sale_return", "expense"};
    return keys;
}

const QStringList& customerKinds() {
    static const QStringList keys{"sale", "sale_return", "payment_received"};
    return keys;
}

// Shares no key with customerKinds, so joining the two gives six different keys. Opening balances
// are in neither and must be added from partyOpeningKinds where wanted.
const QStringList& supplierKinds() {
    static const QStringList keys{"purchase", "purchase_return", "party_payment"};
    return keys;
}

const QStringList& partyOpeningKinds() {
    static const QStringList keys{"customer_opening", "supplier_opening"};
    return keys;
}

const QStringList& productHistoryKinds() {
    static const QStringList keys{"product_opening_entry", "purchase", "purchase_return", "sale", "sale_return"};
    return keys;
}

}  // namespace books
