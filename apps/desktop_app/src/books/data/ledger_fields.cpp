/*
 * Decides which money fields a voucher of each kind may fill and enforces it. One table ties each
 * amount to its column name and to its member in the change struct; a switch ties each transaction
 * kind to a party, a set of amounts and a pay mode rule. voucherTransactionForKind looks up the
 * kind, tests the given changes against it and only then builds the copy, so a new amount or kind
 * has to be entered in these tables before a voucher can use it.
 */
#include "books/data/ledger_fields.h"

#include "core/foundation/errors.h"

#include <algorithm>
#include <array>

namespace books {

namespace {

// One row per LedgerAmount. An amount without a row would be dropped by fields(), have an empty
// column name and slip past the check in voucherTransactionForKind.
struct AmountSlot {
    LedgerAmount amount;
    const char* column;
    // A pointer to member, so one loop can test each optional amount without naming it. It must
    // not be null: an array size larger than the number of rows would leave zero-filled slots that
    // the check then dereferences.
    std::optional<double> VoucherTransactionChanges::*change;
};

// In "transaction" column order.
constexpr std::array<AmountSlot, 19> kAmountSlots{{
    {LedgerAmount::totalAmount, "total_amount", &VoucherTransactionChanges::totalAmount},
    {LedgerAmount::vat, "vat", &VoucherTransactionChanges::vat},
    {LedgerAmount::payable, "payable", &VoucherTransactionChanges::payable},
    {LedgerAmount::receivable, "receivable", &VoucherTransactionChanges::receivable},
    {LedgerAmount::advancePay, "advance_pay", &VoucherTransactionChanges::advancePay},
    {LedgerAmount::advanceReceive, "advance_receive", &VoucherTransactionChanges::advanceReceive},
    {LedgerAmount::cash, "cash", &VoucherTransactionChanges::cash},
    {LedgerAmount::cashIn, "cash_in", &VoucherTransactionChanges::cashIn},
    {LedgerAmount::paymentDiscount, "payment_discount", &VoucherTransactionChanges::paymentDiscount},
    {LedgerAmount::othersIncome, "others_income", &VoucherTransactionChanges::othersIncome},
    {LedgerAmount::cashOut, "cash_out", &VoucherTransactionChanges::cashOut},
    {LedgerAmount::expenses, "expenses", &VoucherTransactionChanges::expenses},
    {LedgerAmount::capital, "capital", &VoucherTransactionChanges::capital},
    {LedgerAmount::purchaseAdditionalCharges, "purchase_additional_charges",
     &VoucherTransactionChanges::purchaseAdditionalCharges},
    {LedgerAmount::purchaseDiscount, "purchase_discount", &VoucherTransactionChanges::purchaseDiscount},
    {LedgerAmount::salesAdditionalCharges, "sales_additional_charges",
     &VoucherTransactionChanges::salesAdditionalCharges},
    {LedgerAmount::salesDiscount, "sales_discount", &VoucherTransactionChanges::salesDiscount},
    {LedgerAmount::purchaseReturnAdditionalCharges, "purchase_return_additional_charges",
     &VoucherTransactionChanges::purchaseReturnAdditionalCharges},
    {LedgerAmount::salesReturnAdditionalCharges, "sales_return_additional_charges",
     &VoucherTransactionChanges::salesReturnAdditionalCharges},
}};

LedgerFields fields(LedgerParty party, std::vector<LedgerAmount> amounts,
                    LedgerPayMode payMode = LedgerPayMode::voucher) {
    // Column order, whatever order the table below lists them in.
    std::vector<LedgerAmount> ordered;
    // Walking the slots rather than `amounts` sets the order and drops duplicates. A sale lists
    // vat last, yet it comes out second, right after totalAmount.
    for (const AmountSlot& slot : kAmountSlots) {
        if (std::find(amounts.begin(), amounts.end(), slot.amount) != amounts.end()) ordered.push_back(slot.amount);
    }
    return LedgerFields{party, std::move(ordered), payMode};
}

}  // namespace

QString ledgerAmountColumn(LedgerAmount amount) {
    for (const AmountSlot& slot : kAmountSlots) {
        if (slot.amount == amount) return QString::fromLatin1(slot.column);
    }
    // Reached only for an amount that has no slot; callers get an empty string, not an error.
    return {};
}

LedgerFields ledgerFieldsOf(TransactionType kind) {
    using A = LedgerAmount;
    using P = LedgerParty;
    // There is no default case, so a compiler with switch warnings enabled can point out a kind
    // that was added to the enum but not here.
    switch (kind) {
        case TransactionType::sale:
            return fields(P::customer, {A::totalAmount, A::receivable, A::advanceReceive, A::cash,
                                        A::salesAdditionalCharges, A::salesDiscount, A::vat});
        // A return turns the balance round: where the sale has receivable and advanceReceive, this
        // has payable and advancePay. Purchase and purchase return mirror this on the supplier
        // side.
        case TransactionType::saleReturn:
            return fields(P::customer, {A::totalAmount, A::payable, A::advancePay, A::cash,
                                        A::salesReturnAdditionalCharges, A::vat});
        case TransactionType::purchase:
            return fields(P::supplier, {A::totalAmount, A::payable, A::advancePay, A::cash,
                                        A::purchaseAdditionalCharges, A::purchaseDiscount});
        case TransactionType::purchaseReturn:
            return fields(P::supplier, {A::totalAmount, A::receivable, A::advanceReceive, A::cash,
                                        A::purchaseReturnAdditionalCharges});
        case TransactionType::paymentReceived:
            return fields(P::customer, {A::totalAmount, A::cash, A::paymentDiscount});
        // Takes the same amounts as a received payment; only the party differs.
        case TransactionType::partyPayment:
            return fields(P::supplier, {A::totalAmount, A::cash, A::paymentDiscount});
        case TransactionType::expense:
            return fields(P::none, {A::totalAmount, A::expenses, A::cash});
        case TransactionType::otherIncome:
            return fields(P::none, {A::totalAmount, A::othersIncome, A::cash});
        // The owner's cash in fills cashIn, the cash out cashOut.
        case TransactionType::cashIn:
            return fields(P::none, {A::totalAmount, A::cash, A::cashIn});
        case TransactionType::cashOut:
            return fields(P::none, {A::totalAmount, A::cash, A::cashOut});
        // The three fund kinds share one entry, and they are the only ones for which a pay mode is
        // refused.
        case TransactionType::fundTransfer:
        case TransactionType::fundCashIn:
        case TransactionType::fundCashOut:
            return fields(P::none, {A::totalAmount, A::cash}, LedgerPayMode::none);
        // Party openings allow both directions of balance, payable and receivable with their
        // advances. Nothing here demands that just one of them is given.
        case TransactionType::customerOpening:
            return fields(P::customer, {A::totalAmount, A::payable, A::receivable, A::advancePay, A::advanceReceive});
        case TransactionType::supplierOpening:
            return fields(P::supplier, {A::totalAmount, A::payable, A::receivable, A::advancePay, A::advanceReceive});
        // Has no cash amount. Its pay mode rule differs from `voucher` in meaning only: the check
        // below accepts a pay mode id for both.
        case TransactionType::bankOpening:
            return fields(P::none, {A::totalAmount}, LedgerPayMode::openedPayMode);
        case TransactionType::productOpeningEntry:
            return fields(P::supplier, {A::totalAmount, A::capital});
        case TransactionType::productDamage:
            return fields(P::none, {A::totalAmount});
    }
    // A kind outside the cases gets the default fields: no party and no amounts, so each party id
    // or amount given is refused, while a pay mode is still accepted.
    return {};
}

VoucherTransaction voucherTransactionForKind(const VoucherTransaction& transaction, TransactionType kind,
                                             const VoucherTransactionChanges& changes) {
    const LedgerFields allowed = ledgerFieldsOf(kind);
    const QString key = contentKey(kind);
    // Throws, so the first field that does not fit ends the call and is the one named in the
    // message. Party ids are tested first, then the pay mode, then the amounts in column order.
    auto refuse = [&](const QString& field) {
        throw core::UnsupportedError(QStringLiteral("A \"%1\" transaction has no %2.").arg(key, field));
    };
    if (changes.customerId && allowed.party != LedgerParty::customer) refuse(QStringLiteral("customer_id"));
    if (changes.supplierId && allowed.party != LedgerParty::supplier) refuse(QStringLiteral("supplier_id"));
    // Compares with `none` alone, which lets a bank opening name the pay mode it opens.
    if (changes.paymentModeId && allowed.payMode == LedgerPayMode::none) refuse(QStringLiteral("payment_mode_id"));
    for (const AmountSlot& slot : kAmountSlots) {
        // Being given is what counts, not the value: a vat of 0 on an expense is refused like any
        // other vat.
        const bool given = (changes.*slot.change).has_value();
        if (given && std::find(allowed.amounts.begin(), allowed.amounts.end(), slot.amount) == allowed.amounts.end()) {
            refuse(QString::fromLatin1(slot.column));
        }
    }
    // Reached only when nothing was refused. The test covers the party, pay mode and amounts in
    // `changes`; what `transaction` already holds is not examined, so callers should start from a
    // row that fits the kind.
    return voucherTransactionCopyWith(transaction, changes);
}

}  // namespace books
