/*
 * Checks the data side of a sale return, from the arithmetic of a line to the rows in the
 * database. The first tests call the calculations and row builders directly, with no repository.
 * The later ones save a draft through the repository, read the return back, and use that stored
 * record as the starting point for an edit or a delete, because both need to know what is already
 * there. Each of these tests gets its own ReturnDatabase from the fixture. Results are checked
 * with plain SQL as well as through the repository's reads, so a mistake shared by writing and
 * reading still shows.
 */
#include "returns_fixture.h"

#include "core/foundation/logger.h"
#include "returns/data/sale_return_totals.h"
#include "testing/event_loop.h"
#include "testing/log_capture.h"

#include <cmath>

using namespace returns;
using namespace returns_test;
using testing_support::waitUntil;

namespace {

QuickSaleReturnLine lineOf(double q, double p, std::optional<double> vat, std::optional<double> discount) {
    QuickSaleReturnLine l;
    l.quantity = q;
    l.price = p;
    l.vat = vat;
    l.discountAmount = discount;
    return l;
}

}  // namespace

// A line is quantity times price, plus VAT, less the discount: 2 x 50 is 100, 10% adds 10 and the
// discount takes 5, which gives 105. A rate of 120 is out of range and counts as no VAT, giving
// 95, while exactly 100 still counts and doubles the line. A line is not held at zero: quantity 0
// with a discount of 5 gives -5.
TEST(SaleReturnAmounts, LineTotalsTakeVatOnlyBetweenZeroAndAHundredPercent) {
    struct Case {
        double q, p;
        std::optional<double> vat, discount;
        double vatAmount, total;
    } cases[] = {
        {2, 50, 10, 5, 10, 105}, {2, 50, 0, 5, 0, 95},       {2, 50, 120, 5, 0, 95},
        {2, 50, std::nullopt, 5, 0, 95}, {0, 50, 10, 5, 0, -5}, {2, 50, 100, std::nullopt, 100, 200},
    };
    for (const Case& c : cases) {
        const auto l = lineOf(c.q, c.p, c.vat, c.discount);
        // In the failure messages -1 stands for an absent rate.
        EXPECT_DOUBLE_EQ(returnLineVatAmount(l), c.vatAmount) << c.q << " x " << c.p << " vat " << c.vat.value_or(-1);
        EXPECT_DOUBLE_EQ(returnLineTotal(l), c.total) << c.q << " x " << c.p << " vat " << c.vat.value_or(-1);
    }
    // Only the part of the refund above the total of 100 is overpaid: 130 gives 30, and paying
    // less, or having no paid amount at all, gives 0 and never a negative figure.
    struct Paid {
        std::optional<double> paid;
        double overpaid;
    } paid[] = {{130, 30}, {100, 0}, {60, 0}, {std::nullopt, 0}};
    for (const Paid& c : paid) {
        SaleReturn r;
        r.totalAmount = 100;
        r.totalPaid = c.paid;
        EXPECT_DOUBLE_EQ(overpaidAmount(r), c.overpaid) << c.paid.value_or(-1);
    }
}

TEST(SaleReturnAmounts, ChargesAndTheTotalNeverGoBelowZero) {
    settings::AdditionalCharge percent{.id = "ac-p", .name = "P", .isPercentage = true};
    // The attached charge definition decides how the amount is read: with isPercentage set, 5
    // means 5% of the second argument and not 5 in money.
    auto percentCharge = [&](double amount) {
        SaleReturnAdditionalCharge c = charge("c", "ac-p", amount);
        c.additionalCharge = percent;
        return c;
    };
    // 5% of 200 is 10.
    EXPECT_DOUBLE_EQ(additionalChargesTotal({percentCharge(5)}, 200), 10);
    // A percentage above a hundred is ignored, not capped: the result is 0, not 200.
    EXPECT_DOUBLE_EQ(additionalChargesTotal({percentCharge(150)}, 200), 0);
    EXPECT_DOUBLE_EQ(additionalChargesTotal({percentCharge(5)}, 0), 0);
    // Flat and percentage charges add up in one list: 15 plus 10% of 100 is 25.
    EXPECT_DOUBLE_EQ(additionalChargesTotal({charge("c", "ac-1", 15), percentCharge(10)}, 100), 25);
    // Goods of 20 with a charge of -30 would come to -10; the total stops at 0.
    EXPECT_DOUBLE_EQ(saleReturnTotalOf({ReturnLine(lineOf(1, 20, {}, {}))}, {charge("c", "ac-1", -30)}), 0);
}

// The refund is compared with the total of 100. Paying 30 leaves 70 payable, and paying 130 leaves
// nothing payable and 30 as advance, so at least one of the two is 0. Cash is the whole amount
// paid, advance included.
TEST(SaleReturnBuilders, TheMoneyRowSplitsTheRefundIntoPayableAdvanceAndCash) {
    struct Case {
        double paid, payable, advance;
    } cases[] = {{30, 70, 0}, {130, 0, 30}, {100, 0, 0}, {0, 100, 0}};
    for (const Case& c : cases) {
        const SaleReturnDraft d = draft({QuickSaleReturnLine(quickLine("ql-1", 2, 50))}, {}, c.paid);
        const SaleReturn saving = buildSaleReturn(d, std::nullopt);
        // Every expected figure below rests on this total, so the test stops here if it is wrong.
        ASSERT_DOUBLE_EQ(saving.totalAmount, 100);
        const books::VoucherTransaction t = buildSaleReturnTransaction(d, saving, "tt-sale_return", std::nullopt);
        EXPECT_EQ(t.payable, c.payable) << "paid " << c.paid;
        EXPECT_EQ(t.advancePay, c.advance) << "paid " << c.paid;
        EXPECT_EQ(t.cash, c.paid) << "paid " << c.paid;
        EXPECT_EQ(t.referenceNo, saving.id);
        EXPECT_EQ(t.transactionDate, d.returnDate);
        EXPECT_EQ(t.stamp.updatedAt, 0);
        // The receivable side must stay unset, which is not the same as holding 0.
        EXPECT_FALSE(t.receivable.has_value());
    }
}

// The line's quantity is divided by the unit's conversion rate and its price multiplied by it.
// With a rate of 12, 3 at 600 become 0.25 at 7200. A rate of 1 or a missing unit leaves both as
// they were.
TEST(SaleReturnBuilders, StockRowsAreInTheProductsOwnUnitWithTheSoldBatch) {
    struct Case {
        std::optional<double> rate;
        double quantity, unitPrice;
    } cases[] = {{12, 0.25, 7200}, {1, 3, 600}, {std::nullopt, 3, 600}};
    for (const Case& c : cases) {
        SaleReturnLine l = invoiceLine("rl-1", 3, 600);
        if (c.rate)
            l.unit = unit("un-x", *c.rate);
        else
            l.unit.reset();
        const auto d = buildSaleReturnDetailLine(draft({l}), l, "tx-1", std::nullopt);
        EXPECT_DOUBLE_EQ(d.quantity, c.quantity) << c.rate.value_or(-1);
        EXPECT_DOUBLE_EQ(d.unitPrice, c.unitPrice) << c.rate.value_or(-1);
        EXPECT_EQ(d.referenceNo, "rl-1");
        EXPECT_EQ(d.batchNo, "B-sd-box");
        EXPECT_EQ(d.transactionId, "tx-1");
        // The conversion must not change the money: 0.25 x 7200 and 3 x 600 are both 1800.
        EXPECT_DOUBLE_EQ(d.totalAmount, 1800);
    }
    // A stored row keeps its id and transaction; a quick line has no batch.
    const QuickSaleReturnLine q = quickLine("ql-1", 1, 10);
    books::TransactionDetailLine stored{.id = "td-9",
                                        .transactionId = "tx-9",
                                        .referenceNo = "ql-1",
                                        .batchNo = QString(),
                                        .businessId = kBusiness,
                                        .stamp = {.createdBy = kUser}};
    // "tx-1" is passed along with a stored row of another transaction, to show that the stored one
    // wins.
    const auto rebuilt = buildSaleReturnDetailLine(draft({q}), q, "tx-1", stored);
    EXPECT_EQ(rebuilt.id, "td-9");
    EXPECT_EQ(rebuilt.transactionId, "tx-9");
    EXPECT_EQ(rebuilt.batchNo, QString());
}

class SaleReturnRepositoryTest : public ::testing::Test {
protected:
    // Two invoice lines (two serials on the first), charges of 0 and 15, a quick line that is not
    // current: the save writes the invoice lines only.
    SaleReturn saveFirst(double paid = 30) {
        SaleReturnLine first = invoiceLine("rl-1", 1, 600);
        first.productSerials = std::vector{returnSerial("rs-1", "SN-1"), returnSerial("rs-2", "SN-2")};
        const SaleReturnLine second = invoiceLine("rl-2", 1, 100, "sd-pcs", "un-pcs", 1);
        // The total is 600 + 100 + 15 = 715. With the default 30 paid, 685 stays payable; several
        // tests below rely on these figures.
        const auto saved = db.repository.saveNewSaleReturn(
            draft({first, second}, {charge("ch-0", "ac-1", 0), charge("ch-1", "ac-2", 15)}, paid));
        EXPECT_TRUE(saved.ok()) << saved.failureText().toStdString();
        // A failed save is reported above and gives an empty return here, since there is no value
        // to take from the result.
        return saved.ok() ? saved.value() : SaleReturn{};
    }
    // Edits and deletes start from this stored form, with ids, lines, charges and serials as the
    // database gives them, and not from the draft.
    SaleReturn readBack(const QString& id) {
        const auto read = db.repository.readSaleReturnById(kBusiness, id);
        EXPECT_TRUE(read.ok() && read.value().has_value());
        return read.ok() && read.value() ? *read.value() : SaleReturn{};
    }
    ReturnDatabase db;
};

TEST_F(SaleReturnRepositoryTest, ASaveWritesEveryRowOfTheReturnInOneBatch) {
    const SaleReturn saved = saveFirst();
    // Two invoice lines, two serials, one money row with two stock rows, and one charge: the
    // charge of 0 is not written.
    EXPECT_EQ(db.returnRowCounts(), (std::vector<int>{1, 2, 0, 1, 2, 1, 2}));
    EXPECT_EQ(db.row("SELECT return_no, total_amount, total_paid, customer_id, payment_mode_id, previous_balance "
                     "FROM sale_returns"),
              (QVariantList{"SR-1", 715.0, 30.0, "cu-1", "pm-cash", 0.0}));
    EXPECT_EQ(db.row("SELECT sale_return_id, sale_details_id, invoice_no FROM sale_return_details WHERE id = 'rl-1'"),
              (QVariantList{saved.id, "sd-box", "INV-1"}));
    EXPECT_EQ(db.row("SELECT sale_return_id, amount FROM sale_return_additional_charges"),
              (QVariantList{saved.id, 15.0}));
    EXPECT_EQ(db.ids("sale_return_product_serial", "sale_return_id = '" + saved.id + "'"),
              (QStringList{"rs-1", "rs-2"}));
    // The money row points back to the return through reference_no. Its figures follow from the
    // return: 715 less the 30 paid in cash is 685 payable, with the charges of 15 also kept in a
    // column of their own.
    EXPECT_EQ(db.row("SELECT transaction_type_id, reference_no, total_amount, payable, advance_pay, cash, "
                     "sales_return_additional_charges FROM \"transaction\""),
              (QVariantList{"tt-sale_return", saved.id, 715.0, 685.0, 0.0, 30.0, 15.0}));
    // 1 box of 12 pieces at 600 comes back as 12 pieces at 50.
    EXPECT_EQ(db.row("SELECT quantity, unit_price, batch_no FROM transaction_detail WHERE reference_no = 'rl-1'"),
              (QVariantList{12.0, 50.0, "B-sd-box"}));
}

// The first line of the refused draft is valid and the second has lost its link to the sold line.
// The counts must all be 0, so the good line may not slip in ahead of the bad one.
TEST_F(SaleReturnRepositoryTest, ABadRowOrAMissingTypeWritesNothing) {
    testing_support::LogCapture log;
    SaleReturnLine broken = invoiceLine("rl-2", 1, 100);
    broken.saleDetailsId.clear();
    const auto refused = db.repository.saveNewSaleReturn(draft({invoiceLine("rl-1", 1, 600), broken}));
    ASSERT_FALSE(refused.ok());
    // The user sees a general text, while the cause goes to the log under the name of the
    // exception.
    EXPECT_EQ(refused.failureText(), "Couldn't Create Sale Return!");
    EXPECT_TRUE(log.text().contains("[InvalidDataException] insert Sale Return: ")) << log.text().toStdString();
    EXPECT_EQ(db.returnRowCounts(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));

    // This database lacks the transaction type that the money row needs. The save must then fail
    // as a whole, not store a return without its money row, and the message names the type.
    ReturnDatabase untyped(false);
    const auto missing = untyped.repository.saveNewSaleReturn(draft({invoiceLine("rl-1", 1, 600)}));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.failureText().contains("sale_return")) << missing.failureText().toStdString();
    EXPECT_EQ(untyped.returnRowCounts(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SaleReturnRepositoryTest, AnEditRewritesChargesLinesSerialsAndStockRowsByKey) {
    const SaleReturn stored = readBack(saveFirst().id);
    ASSERT_EQ(stored.lines->size(), 2u);
    // Keep the first line with one serial and a new quantity, drop the second, add a third; the
    // charge of 15 drops to 0 and the one of 0 (never stored) rises to 20.
    SaleReturnLine kept = std::get<SaleReturnLine>(stored.lines->at(0));
    kept.quantity = 2;
    // The new serial row has the number of the old rs-1 but another id. Rows are matched by id, so
    // rs-1 and rs-2 must go and rs-3 come in.
    kept.productSerials = std::vector{returnSerial("rs-3", "SN-1")};
    const SaleReturnLine added = invoiceLine("rl-3", 1, 100, "sd-pcs", "un-pcs", 1);
    SaleReturnAdditionalCharge dropped = stored.additionalCharges->at(0);
    dropped.amount = 0;
    SaleReturnDraft d = draft({kept, added}, {dropped, charge("ch-0", "ac-1", 20)}, 30);
    // The stored return is passed along with the draft: what is in it but no longer in the draft
    // has to be deleted.
    const auto saved = db.repository.saveEditedSaleReturn(d, stored);
    ASSERT_TRUE(saved.ok()) << saved.failureText().toStdString();

    EXPECT_EQ(db.ids("sale_return_details"), (QStringList{"rl-1", "rl-3"}));
    EXPECT_EQ(db.ids("sale_return_additional_charges"), QStringList{"ch-0"});
    // The charge that rose from 0 had no row to update, so it is inserted now and must carry the
    // return's id.
    EXPECT_EQ(db.row("SELECT amount, sale_return_id FROM sale_return_additional_charges"),
              (QVariantList{20.0, stored.id}));
    EXPECT_EQ(db.ids("sale_return_product_serial"), QStringList{"rs-3"});
    // The kept line's stock row is rebuilt in place, the dropped one deleted, the new one added.
    EXPECT_EQ(db.count("transaction"), 1);
    EXPECT_EQ(db.count("transaction_detail"), 2);
    // 2 boxes of 12 pieces make 24 in the product's own unit.
    EXPECT_EQ(db.row("SELECT quantity FROM transaction_detail WHERE reference_no = 'rl-1'"), QVariantList{24.0});
    EXPECT_EQ(db.row("SELECT count(*) FROM transaction_detail WHERE reference_no = 'rl-2'"), QVariantList{0});
    // 2 x 600 + 100 + 20 = 1320; the edit also records who made it.
    EXPECT_EQ(db.row("SELECT total_amount, previous_balance, updated_by FROM sale_returns"),
              (QVariantList{1320.0, 0.0, kUser}));
}

// The money rows are deleted by hand while the return and its lines stay. The edit finds nothing
// to update and has to create the money row, with one stock row for each of the two lines.
TEST_F(SaleReturnRepositoryTest, AnEditOfAReturnWithoutMoneyRowWritesOneWithItsStockRows) {
    const SaleReturn stored = readBack(saveFirst().id);
    db.database.sql("DELETE FROM transaction_detail");
    db.database.sql("DELETE FROM \"transaction\"");
    testing_support::LogCapture log;
    const auto saved = db.repository.saveEditedSaleReturn(draft(*stored.lines, {}, 0), stored);
    ASSERT_TRUE(saved.ok()) << saved.failureText().toStdString() << log.text().toStdString();
    EXPECT_EQ(db.row("SELECT reference_no FROM \"transaction\""), QVariantList{stored.id});
    EXPECT_EQ(db.ids("transaction_detail").size(), 2);
    // Both lines are of one product, so the read gave each the return's two serials: still two rows.
    EXPECT_EQ(db.ids("sale_return_product_serial"), (QStringList{"rs-1", "rs-2"}));
}

TEST_F(SaleReturnRepositoryTest, ReadsFoldTheJoinIntoOneReturnAndFilterByKind) {
    // Two lines × two charges are four joined rows.
    SaleReturnLine first = invoiceLine("rl-1", 1, 600);
    first.productSerials = std::vector{returnSerial("rs-1", "SN-1")};
    const auto saved = db.repository.saveNewSaleReturn(
        draft({first, invoiceLine("rl-2", 1, 100, "sd-pcs", "un-pcs", 1)},
              {charge("ch-1", "ac-1", 10), charge("ch-2", "ac-2", 15)}, 0));
    ASSERT_TRUE(saved.ok());
    const SaleReturn r = readBack(saved.value().id);
    // Without folding by id, the four joined rows would give four lines or four charges in place
    // of two of each.
    ASSERT_EQ(r.lines->size(), 2u);
    ASSERT_TRUE(r.additionalCharges.has_value());
    EXPECT_EQ(r.additionalCharges->size(), 2u);
    EXPECT_EQ(r.additionalCharges->at(0).additionalCharge->name, "Delivery");
    const auto& line = std::get<SaleReturnLine>(r.lines->at(0));
    EXPECT_EQ(line.saleId, "sa-1");
    EXPECT_DOUBLE_EQ(line.unit->conversionRate, 1.0 / 12);
    ASSERT_TRUE(line.productSerials.has_value());
    // The serial belongs to the line once, however often the join repeats that line.
    EXPECT_EQ(line.productSerials->size(), 1u);
    EXPECT_EQ(r.customer->partyName, "Karim");

    // Another return with a null paid amount, one with a refund, one without a customer row.
    db.database.sql("INSERT INTO sale_returns (id, created_by, created_at, business_id, return_no, return_date, "
                    "total_amount, total_paid, customer_id, payment_mode_id) VALUES "
                    "('sr-null', 'u', 1, 'biz-1', 'N', 5, 50, NULL, 'cu-1', 'pm-due'), "
                    "('sr-cash', 'u', 1, 'biz-1', 'C', 6, 50, 20, 'cu-1', 'pm-cash'), "
                    "('sr-ghost', 'u', 1, 'biz-1', 'G', 7, 50, 0, 'cu-none', 'pm-due'), "
                    "('sr-other', 'u', 1, 'biz-2', 'O', 8, 50, 0, 'cu-1', 'pm-due')");
    // The unfiltered list leaves out "G", whose customer has no row, and "O" of another business,
    // and puts "C" (date 6) before "N" (date 5). "Due" takes returns paid below their total: SR-1
    // with 0 paid and "C" with 20 of 50, but not "N", whose paid amount is null. "Cash" takes
    // those with something paid. "C" is thus in both. Both ends of the date range are included.
    struct Case {
        SaleReturnFilter filter;
        QStringList numbers;
    } cases[] = {
        {{}, {"SR-1", "C", "N"}},
        {{.type = SaleReturnType::due}, {"SR-1", "C"}},
        {{.type = SaleReturnType::cash}, {"C"}},
        {{.payModeKey = QStringLiteral("due")}, {"N"}},
        {{.startDate = 6, .endDate = 6}, {"C"}},
    };
    for (const Case& c : cases) {
        std::optional<QStringList> numbers;
        auto watch = db.repository.watchSaleReturns(kBusiness, c.filter, [&](const std::vector<SaleReturn>& list) {
            QStringList out;
            for (const SaleReturn& s : list) out << s.returnNo;
            numbers = out;
        });
        // The answer comes through the callback, so each case waits for it before comparing.
        ASSERT_TRUE(testing_support::waitUntil([&] { return numbers.has_value(); }));
        EXPECT_EQ(*numbers, c.numbers);
    }
}

TEST_F(SaleReturnRepositoryTest, ADeleteRemovesEveryRowOrNothing) {
    const SaleReturn stored = readBack(saveFirst().id);
    // The delete is handed the ids of the money and stock rows, so they are read first, by the
    // return's reference.
    const auto money = books::TransactionRepository(*db.database.client).readTransactionsByReference(stored.id);
    ASSERT_TRUE(money.ok());
    QStringList txIds;
    for (const auto& t : money.value()) txIds << t.id;
    const QStringList detailIds = books::transactionDetailIds(money.value());

    // The last step of the batch fails: everything before it is rolled back.
    db.database.sql("CREATE TRIGGER refuse_serial_delete BEFORE DELETE ON sale_return_product_serial "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    testing_support::LogCapture log;
    const auto failed = db.repository.deleteSaleReturn(stored, detailIds, txIds);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.failureText(), "Couldn't Delete Sale Return!");
    EXPECT_TRUE(log.text().contains("[Exception] delete sale return: ")) << log.text().toStdString();
    // The same counts as right after the save: a refused last step must leave no half-deleted
    // return.
    EXPECT_EQ(db.returnRowCounts(), (std::vector<int>{1, 2, 0, 1, 2, 1, 2}));
    db.database.sql("DROP TRIGGER refuse_serial_delete");

    // With the trigger gone the same call succeeds, so the failed attempt left nothing behind that
    // blocks another try.
    ASSERT_TRUE(db.repository.deleteSaleReturn(stored, detailIds, txIds).ok());
    EXPECT_EQ(db.returnRowCounts(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SaleReturnRepositoryTest, ReturnableSoldLinesSubtractEveryStoredReturnInOwnUnits) {
    // Earlier returns of the box line: 10 pieces and 1 box (22 pieces of 36); one serialised box
    // with SN-1 came back.
    SaleReturnLine serialised = invoiceLine("rl-3", 1, 600, "sd-sn", "un-box", 1);
    serialised.productId = "pr-box";
    serialised.productSerials = std::vector{returnSerial("rs-1", "SN-1", 200, "pr-box")};
    ASSERT_TRUE(db.repository
                    .saveNewSaleReturn(draft({invoiceLine("rl-1", 10, 50, "sd-box", "un-pcs", 1),
                                              invoiceLine("rl-2", 1, 600), serialised}))
                    .ok());
    std::optional<std::vector<sales::SaleLine>> lines;
    auto watch = db.repository.watchReturnableSoldLines("sa-1", [&](const std::vector<sales::SaleLine>& l) { lines = l; });
    ASSERT_TRUE(waitUntil([&] { return lines.has_value(); }));
    ASSERT_EQ(lines->size(), 4u);
    const sales::SaleLine& box = lines->at(0);
    EXPECT_EQ(box.id, "sd-box");
    // The 36 pieces sold less 22 returned leave 14, given in the sold unit as 14/12 of a box. The
    // comparison allows a small error because 1/12 has no exact binary form.
    EXPECT_NEAR(box.quantity, 14.0 / 12, 1e-9);
    EXPECT_DOUBLE_EQ(box.unit->conversionRate, 1.0 / 12);
    // Here the serial list is set but empty, while the service line below has no list at all. Code
    // that reads these lines has to tell the two apart.
    ASSERT_TRUE(box.productSerials.has_value());
    EXPECT_TRUE(box.productSerials->empty());
    EXPECT_DOUBLE_EQ(lines->at(1).quantity, 2);  // nothing returned of the piece line
    const sales::SaleLine& service = lines->at(3);
    EXPECT_DOUBLE_EQ(service.quantity, 1);
    EXPECT_FALSE(service.productSerials.has_value());
    const sales::SaleLine& serials = lines->at(2);
    EXPECT_DOUBLE_EQ(serials.quantity, 1);
    // SN-1 came back, so only SN-2 is still on offer, in step with the remaining quantity of 1.
    ASSERT_EQ(serials.productSerials->size(), 1u);
    EXPECT_EQ(serials.productSerials->at(0).serialNo, "SN-2");

    // A serial returned before the sale (an older return) is offered again.
    db.database.sql("UPDATE sale_return_product_serial SET created_at = 50");
    // The watch is still running. Clearing the earlier answer makes the wait end only on the one
    // that follows the update.
    lines.reset();
    ASSERT_TRUE(waitUntil([&] { return lines.has_value(); }));
    EXPECT_EQ(lines->at(2).productSerials->size(), 2u);
}
