/*
 * Checks the conversion between the stored rows of the books ledger and the in-memory transaction
 * with its lines, in both directions. Two builders supply fully filled rows; the tests turn them
 * into models, change some fields and compare whole values, so a stray change in an unrelated
 * field fails too. Converting a model back to a row also validates it: an empty key text throws
 * InvalidDataException. The later tests cover the copy helpers, which lay the given fields over a
 * stored value, and the flattening of line ids over several transactions. The tests share no state
 * and open no database.
 */
#include "books/data/voucher_ledger.h"

#include "database/schema/integrity.h"

#include "ledger_fixture.h"
#include "testing/model_pins.h"

#include <functional>

using namespace books;
using database::TransactionDetailsTableData;
using database::TransactionTableData;

namespace {

// Every column set, each to a value of its own, so a swapped pair of fields shows.
TransactionTableData fullTransactionRow() {
    // The amounts count up from 1.0 to 19.0, so a wrong number in a failed comparison points to
    // the column it came from: a cashIn read from cash would be 7 instead of 8. A new amount
    // column needs a number not yet taken.
    return TransactionTableData({
        MODEL_PIN_ROW_STAMP("t-1", 1700000000001, 1700000000002),
        .transactionTypeId = "tt-sale",
        .transactionDate = 1700000000003,
        .referenceNo = "sale-1",
        .note = "note",
        .customerId = "c-1",
        .supplierId = "s-1",
        .totalAmount = 1.0,
        .vat = 2.0,
        .payable = 3.0,
        .receivable = 4.0,
        .advancePay = 5.0,
        .advanceReceive = 6.0,
        .cash = 7.0,
        .cashIn = 8.0,
        .paymentDiscount = 9.0,
        .othersIncome = 10.0,
        .cashOut = 11.0,
        .expenses = 12.0,
        .capital = 13.0,
        .purchaseAdditionalCharges = 14.0,
        .purchaseDiscount = 15.0,
        .salesAdditionalCharges = 16.0,
        .salesDiscount = 17.0,
        .purchaseReturnAdditionalCharges = 18.0,
        .salesReturnAdditionalCharges = 19.0,
        .paymentModeId = "pm-cash",
    });
}

// Belongs to the transaction row above through the id "t-1". The total is 3 x 4.5 = 13.5, with
// discount and VAT not worked in. Product and service are both set so that both columns take part
// in the round trip.
TransactionDetailsTableData fullDetailRow() {
    return TransactionDetailsTableData({
        MODEL_PIN_ROW_STAMP("d-1", 1700000000001, 1700000000002),
        .transactionId = "t-1",
        .referenceNo = "sale-line-1",
        .productId = "p-1",
        .serviceId = "sv-1",
        .batchNo = "B7",
        .quantity = 3.0,
        .unitPrice = 4.5,
        .totalAmount = 13.5,
        .discount = 0.5,
        .vat = 0.25,
    });
}

TEST(VoucherLedgerTest, RowToModelToRowIsIdentityWithEveryColumnAndWithOnlyTheRequiredOnes) {
    const TransactionTableData full = fullTransactionRow();
    const VoucherTransaction model = voucherTransactionFromTableData(full);
    EXPECT_EQ(toTransactionData(model), full);
    // The round trip alone would miss two fields swapped on the way in and swapped again on the
    // way out, so a few model fields are also read directly.
    EXPECT_EQ(model.stamp.updatedBy, model_pins::kUpdatedBy);
    EXPECT_EQ(model.cashIn, 8.0);
    EXPECT_EQ(model.othersIncome, 10.0);
    EXPECT_EQ(model.paymentModeId, "pm-cash");

    // Only the required columns are set. The date of 0 is a real value and has to come back as 0,
    // not as a missing one.
    const TransactionTableData bare({.id = "t-2",
                                     .createdBy = "u",
                                     .createdAt = 1,
                                     .businessId = "b",
                                     .transactionTypeId = "tt",
                                     .transactionDate = 0});
    EXPECT_EQ(toTransactionData(voucherTransactionFromTableData(bare)), bare) << "nulls stay null";

    const TransactionDetailsTableData line = fullDetailRow();
    const TransactionDetailLine lineModel = transactionDetailLineFromTableData(line);
    EXPECT_EQ(toTransactionDetailsData(lineModel), line);
    EXPECT_EQ(lineModel.serviceId, "sv-1");
    EXPECT_EQ(lineModel.totalAmount, 13.5);
    const TransactionDetailsTableData bareLine({.id = "d-2",
                                                .createdBy = "u",
                                                .createdAt = 1,
                                                .businessId = "b",
                                                .transactionId = "t",
                                                .quantity = 1,
                                                .unitPrice = 2,
                                                .totalAmount = 2});
    EXPECT_EQ(toTransactionDetailsData(transactionDetailLineFromTableData(bareLine)), bareLine);
    const auto columns = toTransactionDetailsData(transactionDetailLineFromTableData(bareLine)).toColumns(false);
    for (const char* empty :
         {"reference_no", "product_id", "service_id", "batch_no", "discount", "vat", "updated_by"}) {
        // A missing column must stop the test here, because the next line dereferences the result.
        // A column without a value is expected to be listed and null, not left out.
        ASSERT_TRUE(columns.find(empty)) << empty;
        EXPECT_TRUE(columns.find(empty)->isNull()) << empty;
    }
}

TEST(VoucherLedgerTest, AReadWithoutTypeOrLinesHasNoTypeAndAnEmptyLineList) {
    const VoucherTransaction model = voucherTransactionFromTableData(fullTransactionRow());
    EXPECT_FALSE(model.transactionType.has_value());
    EXPECT_TRUE(model.details.empty());

    // Not the server's sale row: its two flags differ, so a swapped mapping shows.
    const TransactionTypeModel type = transactionTypeFromTableData(database::TransactionTypeTableData(
        {.id = "tt-1", .name = "Sale", .contentKey = "sale", .isCredit = true, .isStockChange = false}));
    // The row type lists isCredit before isStockChange and the model lists them the other way
    // round, so the flags have to be mapped by name, not by position.
    EXPECT_EQ(type, (TransactionTypeModel{
                        .id = "tt-1", .name = "Sale", .contentKey = "sale", .isStockChange = false, .isCredit = true}));
    // The type is attached as handed in, without being matched to the row: its id is "tt-1" while
    // the row names "tt-sale".
    const VoucherTransaction withType = voucherTransactionFromTableData(
        fullTransactionRow(), type, {transactionDetailLineFromTableData(fullDetailRow())});
    EXPECT_EQ(withType.transactionType, type);
    ASSERT_EQ(withType.details.size(), 1u);
    EXPECT_NE(withType, model) << "type and lines are part of the value";
}

// The field text serves both as the label of a failure and as the name expected in the report, so
// it follows the model's spelling (createdBy), not the column's.
struct EmptyKeyCase {
    const char* field;
    std::function<void(VoucherTransaction&)> emptyIt;
};

TEST(VoucherLedgerTest, AnEmptyKeyTextRefusesTheMoneyRowWithFieldIsEmpty) {
    const VoucherTransaction valid = voucherTransactionFromTableData(fullTransactionRow());
    const std::vector<EmptyKeyCase> cases{
        {"id", [](VoucherTransaction& t) { t.id.clear(); }},
        {"transactionTypeId", [](VoucherTransaction& t) { t.transactionTypeId.clear(); }},
        {"businessId", [](VoucherTransaction& t) { t.businessId.clear(); }},
        {"createdBy", [](VoucherTransaction& t) { t.stamp.createdBy.clear(); }},
    };
    for (const EmptyKeyCase& c : cases) {
        // Each case starts from a fresh copy, so exactly one key is empty and the report can be
        // held to exactly one entry.
        VoucherTransaction t = valid;
        c.emptyIt(t);
        try {
            (void)toTransactionData(t);
            // Records the failure without leaving the loop, so the remaining keys are still tried.
            ADD_FAILURE() << c.field << " empty was accepted";
        } catch (const database::InvalidDataException& e) {
            // Has to be an ASSERT: front() on an empty report would be undefined behaviour.
            ASSERT_EQ(e.report().size(), 1u);
            EXPECT_EQ(e.report().front().field, c.field);
            EXPECT_EQ(e.report().front().message, "Field is empty");
            EXPECT_TRUE(e.message().contains("Field is empty"));
        }
    }
    // Optional columns may be empty or missing.
    VoucherTransaction sparse = valid;
    // Two forms of "nothing" are tried: an empty text for note and reference, and no value at all
    // for the customer and the amounts. Neither is refused.
    sparse.note = QString();
    sparse.referenceNo = QString();
    sparse.customerId.reset();
    sparse.totalAmount.reset();
    sparse.cash.reset();
    EXPECT_NO_THROW((void)toTransactionData(sparse));
}

// For a line, the id of its transaction is a key as well, while product and service are not: a
// line with neither still converts.
TEST(VoucherLedgerTest, AnEmptyKeyTextRefusesTheStockRowWithFieldIsEmpty) {
    const TransactionDetailLine valid = transactionDetailLineFromTableData(fullDetailRow());
    const std::vector<std::pair<const char*, std::function<void(TransactionDetailLine&)>>> cases{
        {"id", [](TransactionDetailLine& l) { l.id.clear(); }},
        {"transactionId", [](TransactionDetailLine& l) { l.transactionId.clear(); }},
        {"businessId", [](TransactionDetailLine& l) { l.businessId.clear(); }},
        {"createdBy", [](TransactionDetailLine& l) { l.stamp.createdBy.clear(); }},
    };
    for (const auto& [field, emptyIt] : cases) {
        TransactionDetailLine l = valid;
        emptyIt(l);
        try {
            (void)toTransactionDetailsData(l);
            ADD_FAILURE() << field << " empty was accepted";
        } catch (const database::InvalidDataException& e) {
            ASSERT_EQ(e.report().size(), 1u);
            EXPECT_EQ(e.report().front().field, field);
            EXPECT_EQ(e.report().front().message, "Field is empty");
        }
    }
    TransactionDetailLine sparse = valid;
    sparse.referenceNo.reset();
    sparse.productId.reset();
    sparse.serviceId.reset();
    sparse.batchNo.reset();
    sparse.discount.reset();
    sparse.vat.reset();
    EXPECT_NO_THROW((void)toTransactionDetailsData(sparse));
}

TEST(VoucherLedgerTest, CopyingATransactionReplacesOnlyTheGivenFieldsAndKeepsItsIdentity) {
    const TransactionTypeModel type{.id = "tt-sale", .name = "Sale", .contentKey = "sale", .isCredit = true};
    const VoucherTransaction stored = voucherTransactionFromTableData(
        fullTransactionRow(), type, {transactionDetailLineFromTableData(fullDetailRow())});

    // An empty list that is given removes the lines; a list that is not given keeps them, as the
    // copy with no changes below shows.
    const VoucherTransaction copy =
        voucherTransactionCopyWith(stored, {.transactionDate = 42,
                                            .cash = 70.0,
                                            .updatedBy = "u-9",
                                            .updatedAt = 99,
                                            .details = std::vector<TransactionDetailLine>{}});
    VoucherTransaction expected = stored;
    expected.transactionDate = 42;
    expected.cash = 70.0;
    expected.stamp.updatedBy = "u-9";
    expected.stamp.updatedAt = 99;
    expected.details.clear();
    EXPECT_EQ(copy, expected);
    EXPECT_EQ(copy.transactionType, type) << "the joined type is kept";

    EXPECT_EQ(voucherTransactionCopyWith(stored, {}), stored);
}

TEST(VoucherLedgerTest, CopyingALineKeepsProductBatchAndAmountsThatAreNotGiven) {
    const TransactionDetailLine stored = transactionDetailLineFromTableData(fullDetailRow());
    // The total is not worked out again: with 5 at 6.0 the copy still holds 13.5, not 30. A caller
    // that changes quantity or price has to pass the new total too.
    const TransactionDetailLine copy = transactionDetailLineCopyWith(stored, {.quantity = 5.0, .unitPrice = 6.0});
    TransactionDetailLine expected = stored;
    expected.quantity = 5.0;
    expected.unitPrice = 6.0;
    EXPECT_EQ(copy, expected);

    // An empty batch text counts as given and replaces "B7", while the reference number, not
    // given, stays. The total of 1 is taken as it is, although the line still holds 3 at 4.5.
    const TransactionDetailLine updated =
        transactionDetailLineCopyWith(stored, {.batchNo = "", .totalAmount = 1, .updatedBy = "u-7", .updatedAt = 5});
    const TransactionDetailsTableData row = toTransactionDetailsData(updated);
    EXPECT_EQ(row.id(), "d-1");
    EXPECT_EQ(row.transactionId(), "t-1");
    EXPECT_EQ(row.referenceNo(), "sale-line-1");
    EXPECT_EQ(row.createdAt(), 1700000000001);
    EXPECT_EQ(row.createdBy(), model_pins::kCreatedBy) << "the creator stays";
    EXPECT_EQ(row.updatedBy(), "u-7") << "the updating user goes to updated_by";
    EXPECT_EQ(row.batchNo(), "");
}

TEST(VoucherLedgerTest, DetailIdsAreFlattenedInOrderAndEmptyWithoutLines) {
    VoucherTransaction a = ledger_test::transaction("t-a", "tt", 1);
    VoucherTransaction b = ledger_test::transaction("t-b", "tt", 2);
    VoucherTransaction c = ledger_test::transaction("t-c", "tt", 3);
    EXPECT_TRUE(transactionDetailIds({a, b}).isEmpty());
    a.details = {ledger_test::line("d-2", "t-a", "x"), ledger_test::line("d-1", "t-a", "y")};
    c.details = {ledger_test::line("d-3", "t-c", "z")};
    // The order is that of the transactions passed, then of the lines within each; nothing is
    // sorted, so "d-2" stays before "d-1". The transaction without lines adds nothing.
    EXPECT_EQ(transactionDetailIds({a, b, c}), QStringList({"d-2", "d-1", "d-3"}));
    // The repository's own function follows the same rule: with the third transaction passed
    // first, "d-3" leads.
    EXPECT_EQ(TransactionRepository::transactionDetailIds({c, a}), QStringList({"d-3", "d-2", "d-1"}));
}

}  // namespace
