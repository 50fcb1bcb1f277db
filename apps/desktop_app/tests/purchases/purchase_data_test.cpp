/*
 * Checks purchase arithmetic, the builders that turn an entry form into rows, and the repository
 * that stores and reads those rows. Data runs in one direction: lines and charges give totals, the
 * totals go into a Purchase, and the Purchase yields a money row and stock rows that the
 * repository writes together with the lines, charges and serials. Editing needs the stored
 * purchase first, because the diff functions compare the new entry with it. The database tests
 * create their own PurchaseDatabase and look at both the tables and the upload queue, so a refused
 * write has to leave no trace in either.
 */
#include "purchases/data/purchase_builders.h"
#include "purchases/data/purchase_print.h"
#include "purchases/data/purchase_repository.h"
#include "purchases/data/purchase_texts.h"
#include "purchases/data/purchase_totals.h"

#include "purchase_fixture.h"
#include "testing/event_loop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace purchases;
using namespace purchases_test;

namespace {

// The builder test expects these values back: the clerk as createdBy and 2'000 as createdAt.
// Changing them here breaks those expectations.
const PurchaseSaveContext kContext{kShop, kClerk, 2'000, 2};

// Works on a copy of the line and replaces its serial list, so a number left out of the list is
// missing from the returned line. Serial ids are "se-" plus the number, which the update test
// relies on when it looks for se-S2. The product id is taken from the line, so it must be set
// before the call. An empty batch leaves the line's own batch as it was.
PurchaseLine withSerials(PurchaseLine l, const QStringList& numbers, const QString& batch = "") {
    QList<products::ProductSerial> serials;
    for (const QString& n : numbers) serials << serial("se-" + n, l.productId, n);
    l.productSerials = serials;
    if (!batch.isEmpty()) l.batchNo = batch;
    return l;
}

}  // namespace

TEST(PurchaseTotals, PayableDueAndAdvanceWithChargesAndDiscount) {
    // 2 × 100 − 10 + 3 × 50 = 340; carriage 20 + 10 % of 340 = 54.
    std::vector<PurchaseLine> lines{line("l1", "pr-1", 2, 100), line("l2", "pr-2", 3, 50)};
    lines[0].discount = 10;
    const std::vector<PurchaseAdditionalCharge> charges{charge("c1", "ac-fixed", 20), charge("c2", "ac-pct", 10, true)};
    // The subtotal is net of line discounts: 2 × 100 − 10 = 190, plus 150, is 340. The percentage
    // charge and the payable total below both start from this value, which is why a wrong one
    // stops the test.
    const double subtotal = purchaseLinesSubtotal(lines, 2);
    ASSERT_EQ(subtotal, 340);
    ASSERT_DOUBLE_EQ(purchaseChargesTotal(charges, subtotal), 54);
    EXPECT_EQ(purchaseDiscountTotal(44, lines), 54) << "header discount and the line discounts";

    // The first row traces as 340 + 54 − 44 = 350 payable, and 300 paid leaves 50 due. The next
    // two rows change just the payment, to cross from due to advance and to meet the total
    // exactly.
    const struct {
        double discount, paid;
        double payable;
        // The balance is an amount without a sign plus the side it falls on: 400 paid against 350
        // is {50, advance}, not −50.
        DueOrAdvance balance;
    } cases[] = {
        {44, 300, 350, {50, Balance::due}},
        {44, 400, 350, {50, Balance::advance}},
        {44, 350, 350, {0, Balance::settled}},
        {-5, 0, 340, {340, Balance::due}},  // a negative discount drops the charges too
        {0, 394, 394, {0, Balance::settled}},
    };
    for (const auto& c : cases) {
        const double payable = purchasePayableTotal(subtotal, 54, c.discount, 2);
        EXPECT_EQ(payable, c.payable) << c.discount;
        EXPECT_EQ(purchaseDueOrAdvance(payable, c.paid, 2), c.balance) << c.discount << " " << c.paid;
    }

    // A rate of 150 % on 200 gives 0, so it is neither applied as 300 nor cut down to 100 %.
    EXPECT_EQ(purchaseChargesTotal({charge("c", "ac-pct", 150, true)}, 200), 0) << "above 100 % counts nothing";
    EXPECT_EQ(purchaseChargesTotal({charge("c", "ac-pct", 10, true)}, 200), 20);
    EXPECT_EQ(purchaseChargesTotal({charge("c", "ac-pct", 10, true)}, 0), 0) << "no lines, no percentage";
    EXPECT_EQ(purchasePayableTotal(0, 20, 0, 2), 0) << "with a subtotal of 0 the charges do not count";
    EXPECT_EQ(purchaseLinesSubtotal({line("l", "pr-1", 3, 0.3335)}, 2), 1.0) << "1.0005 rounds to 2 places";
    // The difference of 0.004 rounds to 0 at two places, so the purchase counts as settled instead
    // of showing a due of 0.
    EXPECT_EQ(purchaseDueOrAdvance(10.004, 10, 2), (DueOrAdvance{0, Balance::settled}));
}

// Follows one entry through the whole chain: first a new purchase, then an edit of it, then the
// money row and the stock row, the last two once as new rows and once over a stored row. Later
// steps reuse earlier results, so a change to the entry halfway affects what follows.
TEST(PurchaseBuilders, TheHeaderMoneyRowAndStockRowsCarryTheFigures) {
    PurchaseEntryFigures entry;
    entry.billNo = "B-7";
    entry.billDate = 1'000;
    entry.paidAmount = 100;
    entry.discountAmount = 10;
    // The percentage sits beside the discount amount but takes nothing off by itself: the expected
    // bill of 105 subtracts the amount of 10 alone.
    entry.discountPercentage = 5;
    parties::Party s = supplier();
    s.totalDue = 300;
    s.totalAdvance = 50;
    entry.supplier = s;
    entry.payMode = payMode("pm-cash", "cash");
    entry.attachment = "img-1";
    // 24 pieces at 5 in a unit of rate 12: two boxes at 60 each.
    entry.lines = {line("l1", "pr-1", 24, 5, unit("un-pcs", 12))};
    entry.lines[0].discount = 20;
    entry.charges = {charge("c1", "ac-fixed", 15)};

    const Purchase p = buildPurchaseFromEntry(entry, std::nullopt, kContext);
    EXPECT_FALSE(p.id.isEmpty());
    EXPECT_EQ(p.totalBill, 105) << "120 − 20 + 15 − 10";
    EXPECT_EQ(p.duePay, 5);
    EXPECT_EQ(p.advancePay, 0);
    EXPECT_EQ(p.previousBalance, 250) << "the supplier's due − advance";
    EXPECT_EQ(p.stamp.createdAt, 2'000);
    EXPECT_EQ(p.stamp.createdBy, kClerk);
    EXPECT_EQ(p.attachment, "img-1");

    Purchase stored = p;
    // 7 differs from the 250 that the supplier's due and advance would give, so the check below
    // can tell a kept balance from a recomputed one.
    stored.previousBalance = 7;
    // Paying 200 against the bill of 105 moves the edit from 5 due to 95 in advance. The entry
    // keeps this 200 for the calls further down.
    entry.paidAmount = 200;
    // Another user and a later time are passed so that the update stamp cannot be mistaken for the
    // creation stamp.
    const Purchase edited = buildPurchaseFromEntry(entry, stored, {kShop, "user-2", 3'000, 2});
    EXPECT_EQ(edited.id, p.id);
    EXPECT_EQ(edited.previousBalance, 7) << "an edit keeps the stored previous balance";
    EXPECT_EQ(edited.advancePay, 95);
    EXPECT_EQ(edited.duePay, 0);
    EXPECT_EQ(edited.stamp.updatedAt, 3'000);
    EXPECT_EQ(edited.stamp.updatedBy, "user-2");

    // Passing no stored transaction asks for a new money row. The entry already says 200 paid by
    // now, while p was built with 100, so the cash of 100 expected below shows that the paid
    // figure comes from the purchase and not from the entry.
    const books::VoucherTransaction t =
        buildPurchaseVoucherTransaction(p, entry, "tt-purchase", std::nullopt, kContext);
    EXPECT_EQ(t.referenceNo, p.id);
    EXPECT_EQ(t.totalAmount, 105);
    // payable holds what is still owed, 105 − 100 = 5, while totalAmount holds the full bill.
    EXPECT_EQ(t.payable, 5);
    EXPECT_EQ(t.cash, 100);
    EXPECT_EQ(t.purchaseAdditionalCharges, 15);
    EXPECT_EQ(t.purchaseDiscount, 30) << "header 10 + line 20";
    EXPECT_EQ(t.supplierId, "su-1");
    // The money row is dated by the bill, 1'000, and not by the context's time of 2'000.
    EXPECT_EQ(t.transactionDate, 1'000);
    EXPECT_EQ(t.note, QString(""));
    const books::VoucherTransaction again = buildPurchaseVoucherTransaction(edited, entry, "tt-purchase", t, kContext);
    EXPECT_EQ(again.id, t.id) << "an update keeps its money row";

    // The stock row is kept in the product's own unit: 24 pieces / 12 = 2, the price becomes 5 ×
    // 12 = 60, and the total is 2 × 60 − 20 = 100.
    const books::TransactionDetailLine row = buildPurchaseStockRow(entry.lines[0], t.id, std::nullopt, kContext);
    EXPECT_EQ(row.quantity, 2);
    EXPECT_EQ(row.unitPrice, 60);
    EXPECT_EQ(row.totalAmount, 100);
    // The stock row points to its purchase line through referenceNo. The SQL checks in the
    // repository tests find stock rows by that same id.
    EXPECT_EQ(row.referenceNo, "l1");
    EXPECT_EQ(row.batchNo, QString("")) << "a new row without batch stores the empty batch";
    EXPECT_EQ(row.discount, 20);
    EXPECT_FALSE(row.vat.has_value());

    // The stored row gets a batch and a discount that the line lacks. Rebuilding over it must fall
    // back to the stored values, where a new row would get the empty batch, and must ignore the
    // transaction id "other".
    books::TransactionDetailLine storedRow = row;
    storedRow.batchNo = "OLD";
    storedRow.discount = 3;
    PurchaseLine plain = entry.lines[0];
    plain.discount.reset();
    const books::TransactionDetailLine replaced = buildPurchaseStockRow(plain, "other", storedRow, kContext);
    EXPECT_EQ(replaced.id, row.id);
    EXPECT_EQ(replaced.transactionId, t.id) << "a replaced row keeps its transaction";
    EXPECT_EQ(replaced.batchNo, "OLD");
    EXPECT_EQ(replaced.discount, 3);
}

// Saves two lines, one with serials and one in a smaller unit, and then checks the tables that a
// purchase touches as well as the queue.
TEST(PurchaseRepositoryWrites, AnInsertWritesEveryRowInOneBatch) {
    PurchaseDatabase db;
    PurchaseLine a = withSerials(line("l1", "pr-1", 2, 40), {"S1", "S2"}, "BATCH-A");
    PurchaseLine b = line("l2", "pr-2", 24, 5, unit("un-pcs", 12));
    const auto result = db.save(PurchaseDatabase::purchase(), {a, b},
                                {charge("c1", "ac-fixed", 20), charge("c0", "ac-pct", 0, true)});
    ASSERT_TRUE(result.ok()) << result.failureText().toStdString();

    EXPECT_EQ(db.ids("purchases"), QStringList{"pu-1"});
    EXPECT_EQ(db.ids("purchase_details", "\"purchase_id\" = ?", {"pu-1"}), (QStringList{"l1", "l2"}));
    EXPECT_EQ(db.ids("purchase_additional_charges"), QStringList{"c1"}) << "a charge of 0 is not stored";
    // updated_by stays null because the serial was inserted and not edited. The batch and the
    // purchase id come from the line and the header, since the serial itself was given neither.
    EXPECT_EQ(db.row("SELECT purchase_id, batch_no, updated_by, product_variant_id FROM product_serial "
                     "WHERE serial_no = 'S2'"),
              (QVariantList{"pu-1", "BATCH-A", QVariant(), QVariant()}));
    EXPECT_EQ(db.database.count("product_serial"), 2);
    // Both amounts come from the purchase header. The lines and the charge would add up to 80 +
    // 120 + 20 = 220, so the save does not recompute the bill.
    EXPECT_EQ(db.row("SELECT reference_no, total_amount, cash FROM \"transaction\""), (QVariantList{"pu-1", 100.0, 100.0}));
    EXPECT_EQ(db.row("SELECT quantity, unit_price, total_amount FROM transaction_detail WHERE reference_no = 'l2'"),
              (QVariantList{2.0, 60.0, 120.0}));
    EXPECT_EQ(db.row("SELECT batch_no FROM transaction_detail WHERE reference_no = 'l1'"), QVariantList{"BATCH-A"});
    // The terms are the purchase, its two lines, the one stored charge, the two serials, the money
    // row and the two stock rows, 9 in total. The zero charge adds nothing.
    EXPECT_EQ(db.queuedWrites(), 1 + 2 + 1 + 2 + 1 + 2) << "every row goes to the upload queue";
}

TEST(PurchaseRepositoryWrites, NothingIsWrittenWithoutThePurchaseTypeOrWithABadRowMidBatch) {
    {
        // false sets up a database without the purchase transaction type, so the save has no type
        // for its money row and must fail without leaving a header behind.
        PurchaseDatabase db(false);
        const auto result = db.save(PurchaseDatabase::purchase(), {line("l1", "pr-1", 1, 10)});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(db.purchaseRowCount(), 0);
        EXPECT_EQ(db.queuedWrites(), 0);
    }
    PurchaseDatabase db;
    // The broken line comes second on purpose: the header and l1 are valid, so finding no rows
    // afterwards proves that the batch is undone as a whole, including its queue entries.
    PurchaseLine bad = line("l2", "pr-2", 1, 10);
    bad.productId.clear();
    const auto result = db.save(PurchaseDatabase::purchase(), {line("l1", "pr-1", 1, 10), bad});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failureText(), uikit::tr2(texts::createPurchaseFailed));
    EXPECT_EQ(db.purchaseRowCount(), 0) << "the header and first line were not kept";
    EXPECT_EQ(db.queuedWrites(), 0);

    // A header without a bill number is refused even though its line is valid.
    Purchase noBill = PurchaseDatabase::purchase();
    noBill.billNo.clear();
    EXPECT_FALSE(db.save(noBill, {line("l1", "pr-1", 1, 10)}).ok());
    EXPECT_EQ(db.purchaseRowCount(), 0);
}

// An edit has to be prepared in order: read the purchase, build the new one over it, read its
// money row with details, derive the line, stock and charge diffs, and then pass everything to a
// single updatePurchase call.
TEST(PurchaseRepositoryWrites, AnUpdateRewritesTheSerialsAndDiffsTheRest) {
    PurchaseDatabase db;
    const Purchase original = PurchaseDatabase::purchase();
    ASSERT_TRUE(db.save(original,
                        {withSerials(line("l1", "pr-1", 2, 40), {"S1", "S2"}, "A"), line("l2", "pr-2", 1, 10)},
                        {charge("c1", "ac-fixed", 20), charge("c2", "ac-fixed", 5)})
                    .ok());
    // The diffs are taken against what the database returns and not against the object that was
    // saved, because the stored lines and charges come from this read.
    const auto read = db.repository.getPurchaseById(kShop, "pu-1");
    ASSERT_TRUE(read.ok() && read.value());
    const Purchase stored = *read.value();

    // l1 keeps S2 only under batch B at 3 units; l2 goes; l3 arrives; c1 drops to 0; c3 arrives.
    PurchaseLine kept = withSerials(stored.lines->at(0), {"S2"}, "B");
    kept.quantity = 3;
    const PurchaseLine added = withSerials(line("l3", "pr-2", 4, 10), {"S9"});
    PurchaseEntryFigures entry;
    entry.billNo = "B-1";
    entry.billDate = stored.billDate;
    entry.paidAmount = 50;
    entry.supplier = supplier();
    entry.payMode = payMode("pm-cash", "cash");
    entry.lines = {kept, added};
    entry.charges = {charge("c1", "ac-fixed", 0), charge("c3", "ac-fixed", 7)};
    entry.charges[0].purchaseId = "pu-1";
    // c2 goes back in exactly as it was stored, to show that an unchanged charge survives the
    // update.
    PurchaseAdditionalCharge c2 = stored.charges->at(1);
    entry.charges.push_back(c2);
    const Purchase updated = buildPurchaseFromEntry(entry, stored, kContext);

    // The money row is read before the update because its id must be reused, and its details are
    // the old stock rows that the new lines are compared with.
    const auto transactions = books::TransactionRepository(*db.database.client).readTransactionsByReference("pu-1");
    ASSERT_TRUE(transactions.ok() && transactions.value().size() == 1);
    const books::VoucherTransaction storedMoney = transactions.value().front();
    const auto lineDiff = purchaseLineDiff(entry.lines, stored);
    const auto t = buildPurchaseVoucherTransaction(updated, entry, "tt-purchase", storedMoney, kContext);
    // The stock rows follow from the line diff, so the line diff has to exist first. l1 has a
    // stored stock row, l2's must go, and l3 needs a new one.
    const auto rows = purchaseStockRowDiff(storedMoney.details, lineDiff, t.id, kContext);
    const auto result = db.repository.updatePurchase(purchaseChargeDiff(entry.charges, stored), lineDiff, updated, rows, t);
    ASSERT_TRUE(result.ok()) << result.failureText().toStdString();

    EXPECT_EQ(db.ids("purchase_details"), (QStringList{"l1", "l3"}));
    EXPECT_EQ(db.ids("purchase_additional_charges"), (QStringList{"c2", "c3"}));
    // S1 is gone because the entry no longer lists it, S2 remains under its id with the new batch,
    // and S9 arrives with l3.
    EXPECT_EQ(db.ids("product_serial"), (QStringList{"se-S2", "se-S9"}));
    EXPECT_EQ(db.row("SELECT batch_no, purchase_id FROM product_serial WHERE serial_no = 'S2'"),
              (QVariantList{"B", "pu-1"}));
    EXPECT_EQ(db.row("SELECT quantity FROM purchase_details WHERE id = 'l1'"), QVariantList{3.0});
    EXPECT_EQ(db.database.count("transaction"), 1);
    // The id is the one read before the update, so the money row was rewritten and not added a
    // second time. The total covers lines of 120 + 40 and charges of 7 + 5.
    EXPECT_EQ(db.row("SELECT id, cash, total_amount FROM \"transaction\""),
              (QVariantList{storedMoney.id, 50.0, updated.totalBill}));
    EXPECT_EQ(db.row("SELECT count(*) FROM transaction_detail"), QVariantList{2});
    EXPECT_EQ(db.row("SELECT quantity, batch_no FROM transaction_detail WHERE reference_no = 'l1'"),
              (QVariantList{3.0, "B"}));
    EXPECT_EQ(db.row("SELECT count(*) FROM transaction_detail WHERE reference_no = 'l2'"), QVariantList{0});
    EXPECT_EQ(db.row("SELECT total_paid FROM purchases"), QVariantList{50.0});
}

// A purchase line that a return refers to may be reduced down to the returned quantity but not
// below it, and it may not be removed.
TEST(PurchaseRepositoryWrites, AnUpdateKeepsWhatAPurchaseReturnNamesAndRefusesWhenTheCheckFails) {
    PurchaseDatabase db;
    // l1 is 24 pieces (2 boxes); a return took back 1 box of it.
    ASSERT_TRUE(db.save(PurchaseDatabase::purchase(),
                        {line("l1", "pr-1", 24, 5, unit("un-pcs", 12)), line("l2", "pr-2", 1, 10)})
                    .ok());
    db.returnLine("rl-1", "l1", 1, "un-box");
    const Purchase stored = *db.repository.getPurchaseById(kShop, "pu-1").value();
    // Taken after the return is added, so the later comparison shows that neither the refused
    // updates nor the quantity change altered the number of purchase rows.
    const int rowsBefore = db.purchaseRowCount();
    // Empties the upload queue, so that a count of 0 after a refused update means that the update
    // itself queued nothing.
    db.database.sql("DELETE FROM ps_crud");

    // Diffs the given lines against the purchase as first read, even after an earlier call has
    // changed the database. It passes no charge changes, stock rows or money row, which leaves the
    // line changes and the return check under test.
    auto update = [&](std::vector<PurchaseLine> lines, database::engine::DatabaseClient* client = nullptr) {
        PurchaseRepository repository(client ? *client : *db.database.client);
        return repository.updatePurchase({}, purchaseLineDiff(lines, stored), stored, std::nullopt, std::nullopt);
    };
    PurchaseLine l1 = stored.lines->at(0);
    // The return is in boxes and the line in pieces, so the check needs this rate: 11 pieces are
    // less than one box, and 12 are exactly one.
    ASSERT_EQ(lineUnitRate(l1), 12) << "the read line carries its unit's rate";
    const PurchaseLine l2 = stored.lines->at(1);

    // The accepted case must stay last. It writes to the queue, and a refused case after it would
    // no longer find the queue empty.
    const struct {
        const char* what;
        double quantity;
        bool removeL1;
        bool ok;
    } cases[] = {
        {"removing the returned line", 24, true, false},
        {"reducing it below the returned box (11 pieces)", 11, false, false},
        {"reducing it to exactly the returned box", 12, false, true},
    };
    for (const auto& c : cases) {
        l1.quantity = c.quantity;
        const auto result = c.removeL1 ? update({l2}) : update({l1, l2});
        EXPECT_EQ(result.ok(), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_EQ(result.failureText(), uikit::tr2(texts::hasPurchaseReturn)) << c.what;
            EXPECT_EQ(db.queuedWrites(), 0) << c.what;
        }
    }
    EXPECT_EQ(db.purchaseRowCount(), rowsBefore);
    // Leaves out l2, which no return refers to. l1 still has the quantity of 12 from the last case
    // and so passes the check again.
    EXPECT_TRUE(update({l1}).ok()) << "a line no return names can go";

    // The returns cannot be read: the update is refused, not let through.
    db.database.sql("DELETE FROM ps_crud");
    // Without this table the query for returns fails. The queue was emptied again just before,
    // because the two accepted updates had filled it.
    db.database.sql("DROP TABLE purchase_return_details");
    const auto refused = update({l2});
    EXPECT_FALSE(refused.ok()) << "a check that cannot run refuses";
    // The message is the general update failure and not the one about an existing return, so the
    // user is not told of a return that could not be looked up.
    EXPECT_EQ(refused.failureText(), uikit::tr2(texts::updatePurchaseFailed));
    EXPECT_EQ(db.queuedWrites(), 0);
}

// Reading joins lines with serials and units, which repeats a line once per matching serial. The
// test checks that these repeats fold back into single lines with complete serial lists.
TEST(PurchaseRepositoryReads, ThePurchaseFoldsLinesChargesSerialsAndUnits) {
    PurchaseDatabase db;
    // Two lines of pr-1 (one in pieces), three serials of pr-1, two charges; another business's purchase.
    ASSERT_TRUE(db.save(PurchaseDatabase::purchase(),
                        {withSerials(line("l1", "pr-1", 3, 40), {"S1", "S2", "S3"}),
                         line("l2", "pr-1", 12, 5, unit("un-pcs", 12)), line("l3", "pr-pcs", 1, 5, unit("un-box", 1))},
                        {charge("c1", "ac-fixed", 20), charge("c2", "ac-pct", 5, true)})
                    .ok());
    // The header and the line both belong to another business, so the read for kShop further down
    // must come back empty although the id exists.
    Purchase foreign = PurchaseDatabase::purchase("pu-x", "B-X");
    foreign.businessId = "biz-2";
    PurchaseLine foreignLine = line("lx", "pr-1", 1, 1);
    foreignLine.businessId = "biz-2";
    ASSERT_TRUE(db.save(foreign, {foreignLine}).ok());

    const auto read = db.repository.getPurchaseById(kShop, "pu-1");
    ASSERT_TRUE(read.ok() && read.value());
    const Purchase& p = *read.value();
    ASSERT_TRUE(p.lines && p.charges);
    ASSERT_EQ(p.lines->size(), 3u) << "6 joined rows, 3 lines";
    EXPECT_EQ(p.charges->size(), 2u);
    EXPECT_TRUE(p.charges->at(1).additionalCharge && p.charges->at(1).additionalCharge->isPercentage);
    EXPECT_EQ(p.supplier->id, "su-1");
    EXPECT_EQ(p.paymentMode->id, "pm-cash");
    EXPECT_EQ(lineSerialNumbers(p.lines->at(0)), (QStringList{"S1", "S2", "S3"}));
    // Serials are matched by product and purchase and not by line, so both lines of pr-1 list the
    // same three numbers.
    EXPECT_EQ(lineSerialNumbers(p.lines->at(1)), (QStringList{"S1", "S2", "S3"})) << "same product, same purchase";
    EXPECT_EQ(p.lines->at(0).unit->conversionRate, 1) << "the own unit";
    EXPECT_EQ(p.lines->at(1).unit->conversionRate, 12) << "pieces of a box product";
    // The line was saved with a rate of 1 but reads back as 1/12, so the rate is worked out from
    // the product's units and not taken from the saved line.
    EXPECT_DOUBLE_EQ(p.lines->at(2).unit->conversionRate, 1.0 / 12) << "boxes of a piece product: the reciprocal";
    EXPECT_EQ(p.lines->at(0).product->name, "Product pr-1");

    EXPECT_FALSE(db.repository.getPurchaseById(kShop, "pu-x").value()) << "another business's purchase";
    // An unknown id gives a result without a purchase. The broken client below gives a failure
    // with a message, so callers can tell "not there" from "could not read".
    EXPECT_FALSE(db.repository.getPurchaseById(kShop, "nothing").value());
    testing_support::TempAppDatabase fresh;
    const auto broken = testing_support::brokenClient(fresh);
    EXPECT_EQ(PurchaseRepository(*broken).getPurchaseById(kShop, "pu-1").failureText(),
              uikit::tr2(texts::readPurchaseFailed));
}

// Synced rows may arrive in pieces, so a header without lines must still open with its charge and
// supplier.
TEST(PurchaseRepositoryReads, APurchaseWhoseLinesHaveNotArrivedOpensWithNone) {
    PurchaseDatabase db;
    ASSERT_TRUE(db.save(PurchaseDatabase::purchase(), {line("l1", "pr-1", 2, 40)}, {charge("c1", "ac-fixed", 20)}).ok());
    // The header and its charge came down; its lines are still on their way.
    db.database.sql("DELETE FROM purchase_details");

    const auto read = db.repository.getPurchaseById(kShop, "pu-1");
    ASSERT_TRUE(read.ok()) << read.failureText().toStdString();
    ASSERT_TRUE(read.value()) << "the header is found";
    const Purchase& p = *read.value();
    EXPECT_EQ(p.billNo, "B-1");
    // The list must be set and empty. An unset list would break code that dereferences lines
    // straight after reading a purchase.
    ASSERT_TRUE(p.lines);
    EXPECT_TRUE(p.lines->empty());
    ASSERT_TRUE(p.charges);
    EXPECT_EQ(p.charges->size(), 1u);
    EXPECT_EQ(p.supplier->id, "su-1");
}

// Runs the live queries over two purchases, an unpaid one dated 1'000 and a paid one dated 2'000.
// Newest first, the paid one is at index 0 and the due one at index 1 in the lists checked below.
TEST(PurchaseRepositoryReads, TheWatchesFilterAndFold) {
    PurchaseDatabase db;
    Purchase due = PurchaseDatabase::purchase("pu-due", "Due-1");
    due.billDate = 1'000;
    due.duePay = 40;
    due.totalPaid = 0;
    Purchase paid = PurchaseDatabase::purchase("pu-paid", "PAID-2");
    paid.billDate = 2'000;
    ASSERT_TRUE(db.save(due, {withSerials(line("l1", "pr-1", 1, 40), {"S1"})}).ok());
    ASSERT_TRUE(db.save(paid, {line("l2", "pr-2", 2, 50), line("l3", "pr-1", 1, 5)}).ok());

    // The date limits equal the bill dates exactly, so an exclusive comparison would lose the
    // expected purchase. The pay mode filter takes the key "cash" and not the id "pm-cash".
    const struct {
        const char* what;
        PurchaseFilter filter;
        QStringList ids;
    } cases[] = {
        {"all, newest first", {}, {"pu-paid", "pu-due"}},
        {"due", {.type = PurchaseType::due}, {"pu-due"}},
        {"cash", {.type = PurchaseType::cash}, {"pu-paid"}},
        {"to is inclusive", {.to = 1'000}, {"pu-due"}},
        {"from is inclusive", {.from = 2'000}, {"pu-paid"}},
        {"supplier", {.supplierId = QString("su-gen")}, {}},
        {"pay mode key", {.payModeKey = QString("cash")}, {"pu-paid", "pu-due"}},
    };
    for (const auto& c : cases) {
        // The callback writes into this variable by reference, so it is declared before the watch
        // and outlives it.
        std::optional<std::vector<Purchase>> got;
        auto watch = db.repository.watchPurchases(kShop, c.filter, [&](const auto& list) { got = list; });
        // Results arrive through the event loop and not during the call, so the test waits for the
        // first delivery before looking at the list.
        ASSERT_TRUE(testing_support::waitUntil([&] { return got.has_value(); })) << c.what;
        QStringList ids;
        for (const Purchase& p : *got) ids << p.id;
        EXPECT_EQ(ids, c.ids) << c.what;
    }

    std::optional<std::vector<Purchase>> forReturn;
    auto returns = db.repository.watchPurchasesForReturn(kShop, [&](const auto& list) { forReturn = list; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return forReturn.has_value(); }));
    ASSERT_EQ(forReturn->size(), 2u);
    EXPECT_EQ(forReturn->at(0).lines->size(), 2u);
    EXPECT_EQ(forReturn->at(0).supplier->id, "su-1");
    EXPECT_EQ(lineSerialNumbers(forReturn->at(1).lines->at(0)), QStringList{"S1"});
    // The unit is left out of this lighter query, so code working on these lines must not expect a
    // conversion rate from them.
    EXPECT_FALSE(forReturn->at(1).lines->at(0).unit.has_value()) << "lines for returns carry no unit";

    std::optional<std::vector<PurchaseListItem>> list;
    auto listWatch = db.repository.watchPurchaseList(kShop, [&](const auto& items) { list = items; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return list.has_value(); }));
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->at(0).billNo, "PAID-2");
    EXPECT_EQ(list->at(1).supplierName, "Supplier su-1");
    EXPECT_EQ(list->at(1).supplierPhone, "01711111111");
    EXPECT_EQ(list->at(1).duePay, 40);

    std::optional<QStringList> numbers;
    auto billWatch = db.repository.watchPurchaseBillNumbers(kShop, [&](const QStringList& n) { numbers = n; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return numbers.has_value(); }));
    // The order of the bill numbers is not part of what is promised here, so a sorted copy is
    // compared.
    QStringList sorted = *numbers;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{"due-1", "paid-2"})) << "lower-cased";

    // A new purchase reaches the open list.
    list.reset();
    // The list was cleared first, so the wait can end only on a delivery made after that, one that
    // holds the third purchase.
    ASSERT_TRUE(db.save(PurchaseDatabase::purchase("pu-3", "B-3"), {line("l9", "pr-1", 1, 1)}).ok());
    ASSERT_TRUE(testing_support::waitUntil([&] { return list && list->size() == 3; }));
}

// Looks up where a product's batch came from, first among purchases and then among opening
// entries. The two lookups treat an empty batch differently.
TEST(PurchaseLookups, TheBatchOfAProductLeadsToItsPurchaseOrOpeningEntry) {
    PurchaseDatabase db;
    ASSERT_TRUE(db.save(PurchaseDatabase::purchase("pu-1", "B-1"), {line("l1", "pr-1", 1, 1)}).ok());
    PurchaseLine batched = line("l2", "pr-1", 1, 1);
    batched.batchNo = "BT-9";
    ASSERT_TRUE(db.save(PurchaseDatabase::purchase("pu-2", "B-2"), {batched}).ok());
    db.download("product_opening_entry", "op-1",
                         {{"product_id", "pr-2"}, {"business_id", kShop}, {"created_by", kClerk},
                          {"created_at", 3}, {"supplier_id", "su-1"}});
    db.download("product_opening_entry", "op-2",
                         {{"product_id", "pr-2"}, {"business_id", kShop}, {"created_by", kClerk},
                          {"created_at", 4}, {"batch_no", "OB"}});

    // An empty batch finds the purchase whose line has no batch. An unknown batch does not fall
    // back to that purchase, and pr-2 finds nothing because it has opening entries but no
    // purchase.
    const struct {
        QString product, batch;
        std::optional<QString> billNo;
    } purchaseCases[] = {
        {"pr-1", "", QString("B-1")},
        {"pr-1", "BT-9", QString("B-2")},
        {"pr-1", "OTHER", std::nullopt},
        {"pr-2", "", std::nullopt},
    };
    for (const auto& c : purchaseCases) {
        const auto found = db.repository.findPurchaseByProductBatch(kShop, c.product, c.batch);
        ASSERT_TRUE(found.ok());
        EXPECT_EQ(found.value() ? std::optional(found.value()->billNo) : std::nullopt, c.billNo)
            << c.product.toStdString() << " " << c.batch.toStdString();
    }
    EXPECT_FALSE(db.repository.findPurchaseByProductBatch("biz-2", "pr-1", "").value()) << "another business";

    // Here no batch at all finds op-1, which was stored without one, while an empty text finds
    // nothing. Callers must therefore pass nullopt, not "", for an entry without a batch.
    const struct {
        std::optional<QString> batch;
        std::optional<QString> id;
    } openingCases[] = {{std::nullopt, QString("op-1")}, {QString("OB"), QString("op-2")}, {QString(""), std::nullopt}};
    for (const auto& c : openingCases) {
        const auto found = db.repository.findOpeningBatchByProductBatch(kShop, "pr-2", c.batch);
        ASSERT_TRUE(found.ok());
        EXPECT_EQ(found.value() ? std::optional(found.value()->id) : std::nullopt, c.id) << c.batch.value_or("none").toStdString();
    }
    EXPECT_EQ(db.repository.findOpeningBatchByProductBatch(kShop, "pr-2", std::nullopt).value()->supplierId, "su-1");
}

// The page invoice's content width is the printing area's (tests/printing/purchase_documents_test.cpp).
TEST(PurchasePrintFunctions, JoinAndOrder) {
    EXPECT_EQ(joinTextsWithComma({}), "");
    EXPECT_EQ(joinTextsWithComma({"A1", "B2", "C3"}), "A1, B2, C3");

    PurchaseLine zeta = line("z", "p", 1, 1);
    zeta.product = product("p", "u");
    zeta.product->name = "Zeta";
    // Starts as a copy of zeta, so the two lines differ just in id and product name, and the name
    // alone decides their order.
    PurchaseLine alpha = zeta;
    alpha.id = "a";
    alpha.product->name = "Alpha";
    const PurchaseLine bare = line("n", "p", 1, 1);
    // None of the three starts in its final place, so returning the list unsorted would fail. The
    // line without a product is expected last, after the named ones.
    const std::vector<PurchaseLine> given{zeta, bare, alpha};
    QStringList order;
    for (const PurchaseLine& l : sortPurchaseLinesByProductName(given)) order << l.id;
    EXPECT_EQ(order, (QStringList{"a", "z", "n"}));
    EXPECT_EQ(given[0].id, "z") << "the given list is not changed";
}
