/*
 * Checks which party, pay mode and amount columns a voucher of each kind may fill. A table written
 * out by hand states the expected columns; every row of it is run through
 * voucherTransactionForKind one column at a time, and the result is turned into database columns
 * to see what was filled. Columns outside the row must be refused with core::UnsupportedError, and
 * ledgerFieldsOf has to name the same amounts. A last test covers fields that are not tied to a
 * kind, such as the date and the note.
 */
#include "books/data/ledger_fields.h"

#include "core/foundation/errors.h"

#include "ledger_fixture.h"

#include <QSet>

using namespace books;

namespace {

struct KindCase {
    TransactionType kind;
    // Holds the column name itself, which is passed on to changeOf; "" means that the kind takes
    // neither party.
    const char* party;  // "customer_id", "supplier_id" or ""
    // Names of database columns, spelled as toColumns returns them, since the two are compared as
    // text.
    QStringList amounts;
    bool payMode;  // may carry a pay mode
};

// Which party field and which amount columns each voucher kind fills.
const std::vector<KindCase>& kindTable() {
    // The expectation is written out here rather than taken from ledgerFieldsOf, which is itself
    // under test. A new kind needs a row of its own, or the size check in the first test stops it.
    static const std::vector<KindCase> table{
        {TransactionType::sale,
         "customer_id",
         {"total_amount", "receivable", "advance_receive", "cash", "sales_additional_charges", "sales_discount", "vat"},
         true},
        {TransactionType::saleReturn,
         "customer_id",
         {"total_amount", "payable", "advance_pay", "cash", "sales_return_additional_charges", "vat"},
         true},
        {TransactionType::purchase,
         "supplier_id",
         {"total_amount", "payable", "advance_pay", "cash", "purchase_additional_charges", "purchase_discount"},
         true},
        {TransactionType::purchaseReturn,
         "supplier_id",
         {"total_amount", "receivable", "advance_receive", "cash", "purchase_return_additional_charges"},
         true},
        {TransactionType::paymentReceived, "customer_id", {"total_amount", "cash", "payment_discount"}, true},
        {TransactionType::partyPayment, "supplier_id", {"total_amount", "cash", "payment_discount"}, true},
        {TransactionType::expense, "", {"total_amount", "expenses", "cash"}, true},
        {TransactionType::otherIncome, "", {"total_amount", "others_income", "cash"}, true},
        {TransactionType::cashIn, "", {"total_amount", "cash", "cash_in"}, true},
        {TransactionType::cashOut, "", {"total_amount", "cash", "cash_out"}, true},
        {TransactionType::fundTransfer, "", {"total_amount", "cash"}, false},
        {TransactionType::fundCashIn, "", {"total_amount", "cash"}, false},
        {TransactionType::fundCashOut, "", {"total_amount", "cash"}, false},
        {TransactionType::customerOpening,
         "customer_id",
         {"total_amount", "payable", "receivable", "advance_pay", "advance_receive"},
         true},
        {TransactionType::supplierOpening,
         "supplier_id",
         {"total_amount", "payable", "receivable", "advance_pay", "advance_receive"},
         true},
        {TransactionType::bankOpening, "", {"total_amount"}, true},
        {TransactionType::productOpeningEntry, "supplier_id", {"total_amount", "capital"}, true},
        {TransactionType::productDamage, "", {"total_amount"}, true},
    };
    return table;
}

// The pool from which the refused columns are drawn. An amount column missing here is never tried
// on the kinds that must not have it, so a new column belongs in this list and in changeOf.
const QStringList kAllAmountColumns{"total_amount",
                                    "vat",
                                    "payable",
                                    "receivable",
                                    "advance_pay",
                                    "advance_receive",
                                    "cash",
                                    "cash_in",
                                    "payment_discount",
                                    "others_income",
                                    "cash_out",
                                    "expenses",
                                    "capital",
                                    "purchase_additional_charges",
                                    "purchase_discount",
                                    "sales_additional_charges",
                                    "sales_discount",
                                    "purchase_return_additional_charges",
                                    "sales_return_additional_charges"};

// A change that sets one column, by its "transaction" column name.
VoucherTransactionChanges changeOf(const QString& column, double value) {
    // Exactly one field is set and the others stay empty, so a refusal can be put down to that
    // column. The two party columns and the pay mode take a fixed id and ignore value.
    VoucherTransactionChanges c;
    if (column == "customer_id")
        c.customerId = "party-1";
    else if (column == "supplier_id")
        c.supplierId = "party-1";
    else if (column == "payment_mode_id")
        c.paymentModeId = "pm-1";
    else if (column == "total_amount")
        c.totalAmount = value;
    else if (column == "vat")
        c.vat = value;
    else if (column == "payable")
        c.payable = value;
    else if (column == "receivable")
        c.receivable = value;
    else if (column == "advance_pay")
        c.advancePay = value;
    else if (column == "advance_receive")
        c.advanceReceive = value;
    else if (column == "cash")
        c.cash = value;
    else if (column == "cash_in")
        c.cashIn = value;
    else if (column == "payment_discount")
        c.paymentDiscount = value;
    else if (column == "others_income")
        c.othersIncome = value;
    else if (column == "cash_out")
        c.cashOut = value;
    else if (column == "expenses")
        c.expenses = value;
    else if (column == "capital")
        c.capital = value;
    else if (column == "purchase_additional_charges")
        c.purchaseAdditionalCharges = value;
    else if (column == "purchase_discount")
        c.purchaseDiscount = value;
    else if (column == "sales_additional_charges")
        c.salesAdditionalCharges = value;
    else if (column == "sales_discount")
        c.salesDiscount = value;
    else if (column == "purchase_return_additional_charges")
        c.purchaseReturnAdditionalCharges = value;
    else if (column == "sales_return_additional_charges")
        c.salesReturnAdditionalCharges = value;
    else
        ADD_FAILURE() << "unknown column " << column.toStdString();
    return c;
}

// Each step starts from the result of the one before, so a column that a later change wiped out
// would be missing at the end. The values count up from 1: for an expense, total_amount is 1,
// expenses 2 and cash 3.
VoucherTransaction applyAll(VoucherTransaction t, TransactionType kind, const QStringList& columns) {
    double value = 1.0;
    for (const QString& column : columns) t = voucherTransactionForKind(t, kind, changeOf(column, value++));
    return t;
}

QSet<QString> filledOptionalColumns(const VoucherTransaction& t) {
    // The fixture's transaction() sets these on every row. Left in, they would appear in each
    // result and no kind would match its table row.
    static const QSet<QString> keyColumns{"id",          "created_by",          "created_at",
                                          "business_id", "transaction_type_id", "transaction_date"};
    QSet<QString> filled;
    for (const auto& [column, value] : toTransactionData(t).toColumns(false)) {
        // An empty column is skipped by its null value, so it makes no difference whether
        // toColumns lists it or leaves it out.
        if (!value.isNull() && !keyColumns.contains(column)) filled.insert(column);
    }
    return filled;
}

TEST(LedgerFieldsTest, EachKindFillsExactlyItsPartyFieldAndItsAmountColumns) {
    // Fails when a kind is added without a table row, which the loop alone would not notice.
    ASSERT_EQ(kindTable().size(), kAllTransactionTypes.size());
    for (const KindCase& c : kindTable()) {
        // Adds the kind to every failure message inside the loop, as the same checks run for all
        // of them.
        SCOPED_TRACE(contentKey(c.kind).toStdString());
        QStringList allowed = c.amounts;
        // Reads the first character, which is the terminating zero for "", so kinds without a
        // party add nothing.
        if (*c.party) allowed << c.party;
        if (c.payMode) allowed << "payment_mode_id";

        const VoucherTransaction filled = applyAll(ledger_test::transaction("t-1", "tt", 5), c.kind, allowed);
        // Comparing whole sets catches both a column that was allowed but not filled and one that
        // was filled without being allowed.
        EXPECT_EQ(filledOptionalColumns(filled), QSet<QString>(allowed.begin(), allowed.end()));

        // Every other party or amount column is refused, so no kind writes another kind's columns.
        QStringList others = kAllAmountColumns;
        // The ids are tried like amounts: a paymentReceived refuses supplier_id, and a
        // fundTransfer refuses all three.
        others << "customer_id"
               << "supplier_id"
               << "payment_mode_id";
        for (const QString& column : others) {
            if (allowed.contains(column)) continue;
            // Only this exception type, or one derived from it, passes. The cast to void shows
            // that the returned row is dropped on purpose.
            EXPECT_THROW((void)voucherTransactionForKind(filled, c.kind, changeOf(column, 1.0)), core::UnsupportedError)
                << column.toStdString();
        }

        // The list of amounts that the ledger declares for a kind has to agree with what
        // voucherTransactionForKind accepts. Both sides become sets, so their order is free.
        const LedgerFields fields = ledgerFieldsOf(c.kind);
        QStringList columns;
        for (LedgerAmount a : fields.amounts) columns << ledgerAmountColumn(a);
        EXPECT_EQ(QSet<QString>(columns.begin(), columns.end()), QSet<QString>(c.amounts.begin(), c.amounts.end()));
    }
}

TEST(LedgerFieldsTest, KeyFieldsDateNoteAndUpdateStampsAreOpenToEveryKind) {
    const VoucherTransaction t = ledger_test::transaction("t-1", "tt", 5, "voucher-1");
    // fundTransfer is among the narrowest kinds in the table, with two amounts, no party and no
    // pay mode, yet it accepts the date, the note and the update stamp. All changes go in one call
    // here, unlike the column by column steps above.
    const VoucherTransaction copy = voucherTransactionForKind(t, TransactionType::fundTransfer,
                                                              {.transactionDate = 9,
                                                               .note = "moved",
                                                               .totalAmount = 500.0,
                                                               .cash = 500.0,
                                                               .updatedBy = "u-2",
                                                               .updatedAt = 10});
    EXPECT_EQ(copy.transactionDate, 9);
    EXPECT_EQ(copy.note, "moved");
    EXPECT_EQ(copy.cash, 500.0);
    EXPECT_EQ(copy.stamp.updatedBy, "u-2");
    // The change does not name the reference, so the copy keeps the one from the original row.
    EXPECT_EQ(copy.referenceNo, "voucher-1");
    EXPECT_FALSE(copy.paymentModeId.has_value()) << "fund transfers leave the pay mode empty";
}

}  // namespace
