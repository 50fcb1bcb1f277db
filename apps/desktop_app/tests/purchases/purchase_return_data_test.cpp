/*
 * Checks the plain functions that work out a purchase return's amounts, and the repository that
 * stores such a return. Drafts built from fixture helpers go in through saveNewPurchaseReturn,
 * readBack fetches what was stored, and that stored return is what an edit or a delete is given.
 * Most results are judged by SQL on the tables, so the tests fix column values as well as what the
 * repository reports. A save writes the return with its lines, charges and serials, a money row in
 * "transaction" and stock rows in transaction_detail, and these have to change together.
 */
#include "purchases/data/purchase_return_builders.h"
#include "purchases/data/purchase_return_repository.h"
#include "purchases/data/purchase_return_rows.h"

#include "purchase_return_fixture.h"
#include "testing/event_loop.h"

#include <gtest/gtest.h>

using namespace purchases;
using namespace purchases_test;

namespace {

// A unit's rate says how many of it make one own unit of the product, so a quantity is divided by
// the rate and a price multiplied by it. Three of kHalf are 3 / 0.5 = 6 own units, and six of
// kPiece are 6 / 12 = 0.5.
const catalogue::Unit kHalf = unit("un-half", 0.5);
const catalogue::Unit kPiece = unit("un-pcs", 12);

// Keeps the order of the input, so comparing the result also checks the order in which the
// repository returned the serials.
QStringList serialNumbers(const std::vector<products::ProductSerial>& serials) {
    QStringList out;
    for (const auto& s : serials) out << s.serialNo;
    return out;
}

}  // namespace

// Gross is quantity times price, with one special case: quantity 0 gives the bare price, 12 here.
// A price of 0 gives 0 even with a quantity of 5.
TEST(PurchaseReturnAmounts, GrossChargesAndBalance) {
    EXPECT_EQ(purchaseReturnLineGross(returnLine("a", "pl-1", 0, 12)), 12) << "no quantity: the price";
    EXPECT_EQ(purchaseReturnLineGross(returnLine("a", "pl-1", 5, 0)), 0);
    // 2 × 50 = 100, less the discount of 10, leaves 90.
    PurchaseReturnLine discounted = returnLine("a", "pl-1", 2, 50);
    discounted.discountAmount = 10;
    EXPECT_EQ(purchaseReturnLineAmount(discounted), 90);

    // The last argument marks a percentage charge: 10 % of 200 is 20. A rate of 150 counts as
    // nothing instead of giving 300, and a percentage of a zero lines total is 0. A fixed charge
    // ignores the base, so its 7 stands even on 0.
    EXPECT_EQ(purchaseReturnChargesTotal({returnCharge("c", "ac-pct", 10, true)}, 200), 20);
    EXPECT_EQ(purchaseReturnChargesTotal({returnCharge("c", "ac-pct", 150, true)}, 200), 0);
    EXPECT_EQ(purchaseReturnChargesTotal({returnCharge("c", "ac-pct", 10, true)}, 0), 0);
    EXPECT_EQ(purchaseReturnChargesTotal({returnCharge("c", "ac-fixed", 7)}, 0), 7);
    // The invoice amount adds the charges to the lines, 100 + 10. The total_amount that a save
    // stores leaves them out, so the two must not be mixed up.
    EXPECT_EQ(purchaseReturnInvoiceAmount({returnLine("a", "pl-1", 1, 100)}, {returnCharge("c", "ac-fixed", 10)}), 110);

    // A balance is an amount without a sign plus a kind: 100 against 80 is 20 owed, 100 against
    // 120 is 20 in advance. A difference of 0.004 counts as settled in both directions and the
    // amount becomes 0, so rounding noise leaves no tiny debt.
    const struct {
        double lines, paid;
        PurchaseReturnBalance balance;
    } cases[] = {
        {100, 80, {20, ReturnBalance::owed}},   {100, 100, {0, ReturnBalance::settled}},
        {100, 120, {20, ReturnBalance::advance}}, {100.004, 100, {0, ReturnBalance::settled}},
        {100, 100.004, {0, ReturnBalance::settled}},
    };
    for (const auto& c : cases) EXPECT_EQ(purchaseReturnBalance(c.lines, c.paid), c.balance) << c.lines << " " << c.paid;
}

// Only the lines total is set against what was paid. With the carriage counted in, paying 100
// would still leave 10 open; the middle case, where receivable and advance are both 0, rules that
// out.
TEST(PurchaseReturnRepository, TheMoneyRowCarriesTheLinesTotalAndTheChargesApart) {
    // L = 2 × 50 = 100; a carriage of 10 and a percentage charge of 0 (never written).
    const struct {
        double paid, receivable, advanceReceive;
    } cases[] = {{80, 20, 0}, {100, 0, 0}, {120, 0, 20}};
    // Each case gets a fresh database, because the single-row queries below expect exactly one
    // saved return.
    for (const auto& c : cases) {
        PurchaseReturnDatabase db;
        const auto saved = db.returns.saveNewPurchaseReturn(returnDraft(
            {returnLine("rl-1", "pl-2", 2, 50, "pr-2")},
            {returnCharge("ch-1", "ac-fixed", 10), returnCharge("ch-2", "ac-pct", 0, true)}, c.paid));
        ASSERT_TRUE(saved.ok()) << saved.failureText().toStdString();
        EXPECT_EQ(db.row("SELECT return_no, total_amount, total_paid, supplier_id, payment_mode_id, note "
                         "FROM purchase_returns"),
                  (QVariantList{"PR-1", 100.0, c.paid, "su-1", "pm-cash", "back"}));
        // Paid 80 gives 20 receivable and no advance, paid 120 the reverse. The table name is
        // quoted because transaction is a keyword in SQL. A new row has updated_at 0, although
        // updated_by already names the clerk.
        EXPECT_EQ(db.row("SELECT transaction_type_id, reference_no, supplier_id, total_amount, receivable, "
                         "advance_receive, cash, purchase_return_additional_charges, updated_at, updated_by "
                         "FROM \"transaction\" WHERE transaction_type_id = 'tt-purchase_return'"),
                  (QVariantList{"tt-purchase_return", saved.value().id, "su-1", 100.0, c.receivable, c.advanceReceive,
                                c.paid, 10.0, 0, kClerk}))
            << c.paid;
        // A charge of amount 0 gets no row, so an edit that raises it later has to insert it.
        EXPECT_EQ(db.ids("purchase_return_additional_charges"), QStringList{"ch-1"});
    }
}

TEST(PurchaseReturnRepository, ASaveWritesEveryRowAndStockLeavesInTheOwnUnit) {
    PurchaseReturnDatabase db;
    // Rate 0.5: 3 @ 40 is 6 own units @ 20, from batch BT-1; a line without unit keeps its figures.
    PurchaseReturnLine half = returnLine("rl-1", "pl-1", 3, 40, "pr-1", kHalf);
    // The batch of the stock row comes from the bill line attached to the return line.
    half.purchaseDetails = line("pl-1", "pr-1", 3, 100);
    half.purchaseDetails->batchNo = "BT-1";
    half.discountAmount = 5;
    half.returnsProductSerials = std::vector{returnSerial("rs-1", "SN-1"), returnSerial("rs-2", "SN-2")};
    PurchaseReturnLine plain = returnLine("rl-2", "pl-2", 2, 50, "pr-2");
    plain.unit.reset();
    const auto saved = db.returns.saveNewPurchaseReturn(returnDraft({half, plain}, {returnCharge("ch-1", "ac-fixed", 10)}));
    ASSERT_TRUE(saved.ok()) << saved.failureText().toStdString();
    // The counts come in a fixed order: returns, lines, charges, return serials, money rows, stock
    // rows. Here that is one return, two lines, one charge, two serials, one money row and a stock
    // row for each line.
    EXPECT_EQ(db.returnRowCounts(), (std::vector<int>{1, 2, 1, 2, 1, 2}));
    // Converting the unit changes quantity and price but not the money: 3 × 40 and 6 × 20 are both
    // 120, and less the discount of 5 that gives 115.
    EXPECT_EQ(db.row("SELECT quantity, unit_price, total_amount, discount, batch_no, product_id, created_at "
                     "FROM transaction_detail WHERE reference_no = 'rl-1'"),
              (QVariantList{6.0, 20.0, 115.0, 5.0, "BT-1", "pr-1", 30}));
    // A missing discount is stored as NULL but a missing batch as an empty string, so a query for
    // either has to test differently.
    EXPECT_EQ(db.row("SELECT quantity, unit_price, total_amount, discount, batch_no FROM transaction_detail "
                     "WHERE reference_no = 'rl-2'"),
              (QVariantList{2.0, 50.0, 100.0, QVariant(), ""}));
    EXPECT_EQ(db.row("SELECT purchase_return_id, purchase_details_id, bill_no, discount FROM purchase_return_details "
                     "WHERE id = 'rl-1'"),
              (QVariantList{saved.value().id, "pl-1", "B-1", 5.0}));
    // Serial rows are found by the return's id, not by the line they were entered on. This is why
    // a read hands them to both lines when two lines are of the same product.
    EXPECT_EQ(db.ids("purchase_return_product_serial", "purchase_return_id = ?", {saved.value().id}),
              (QStringList{"rs-1", "rs-2"}));
    EXPECT_GT(db.queuedWrites(), 0) << "the writes are queued for the upload";
}

TEST(PurchaseReturnRepository, ABadRowOrAMissingTypeWritesNothing) {
    // Starts from a complete draft and applies one change, so each refusal below can only come
    // from the field that was cleared.
    const auto broken = [](auto change) {
        PurchaseReturnDraft d = returnDraft({returnLine("rl-1", "pl-2", 1, 50, "pr-2")});
        change(d);
        return d;
    };
    const std::vector<PurchaseReturnDraft> refused{
        broken([](PurchaseReturnDraft& d) { d.supplier.reset(); }),
        broken([](PurchaseReturnDraft& d) { d.payMode.reset(); }),
        broken([](PurchaseReturnDraft& d) { d.returnNo.clear(); }),
        broken([](PurchaseReturnDraft& d) { d.lines[0].purchaseDetailsId.clear(); }),
    };
    for (const PurchaseReturnDraft& d : refused) {
        PurchaseReturnDatabase db;
        // The capture has to exist before the save. The failure text is the same for all four
        // drafts, and the kind of exception shows only in the log.
        testing_support::LogCapture log;
        const auto saved = db.returns.saveNewPurchaseReturn(d);
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.failureText(), "Couldn't Create Purchase Return!");
        EXPECT_TRUE(log.text().contains("[InvalidDataException] insert Purchase Return: ")) << log.text().toStdString();
        // The last draft fails on a line, not on the return itself. Zero in every table shows that
        // the return row does not stay behind without its line.
        EXPECT_EQ(db.returnRowCounts(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    }
    // Built with false, the database lacks the transaction type that the money row needs. The
    // draft itself is in order, and the failure names the missing type, unlike the general text
    // for a bad row.
    PurchaseReturnDatabase untyped(false);
    const auto missing = untyped.returns.saveNewPurchaseReturn(returnDraft({returnLine("rl-1", "pl-2", 1, 50, "pr-2")}));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.failureText().contains("purchase_return")) << missing.failureText().toStdString();
    EXPECT_EQ(untyped.returnRowCounts(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

// An edit works by id: what is in both the draft and the stored return is updated, what is only in
// the stored return is deleted, and what is only in the draft is inserted. The stored return
// therefore has to match the tables, which is why it comes from readBack.
TEST(PurchaseReturnRepository, AnEditRewritesLinesChargesSerialsAndStockRowsByKey) {
    PurchaseReturnDatabase db;
    PurchaseReturnLine first = returnLine("rl-1", "pl-1", 2, 100);
    first.returnsProductSerials = std::vector{returnSerial("rs-1", "SN-1"), returnSerial("rs-2", "SN-2")};
    const auto saved = db.returns.saveNewPurchaseReturn(returnDraft(
        {first, returnLine("rl-2", "pl-2", 1, 50, "pr-2")},
        {returnCharge("ch-1", "ac-fixed", 10), returnCharge("ch-2", "ac-pct", 0, true)}, 50));
    ASSERT_TRUE(saved.ok());
    const PurchaseReturn stored = db.readBack(saved.value().id);
    ASSERT_EQ(stored.lines->size(), 2u);
    // Remembered before the edit so that an updated stock row can be told from one that was
    // deleted and written anew.
    const QString keptStockId = db.row("SELECT id FROM transaction_detail WHERE reference_no = 'rl-1'").value(0).toString();

    // Keep rl-1 with one serial and a new quantity, drop rl-2, add rl-3; the carriage drops to 0
    // and the percentage charge (never stored) rises to 5.
    PurchaseReturnLine kept = stored.lines->at(0);
    kept.quantity = 1;
    // The new list replaces the old one as a whole: rs-1 and rs-2 go, and only rs-3 remains.
    kept.returnsProductSerials = std::vector{returnSerial("rs-3", "SN-3")};
    // Index 0 is the carriage ch-1, as ch-2 was saved at 0 and has no row. Lowering ch-1 to 0 has
    // to delete its row, in keeping with the rule that a zero charge is not stored.
    PurchaseReturnAdditionalCharge dropped = stored.charges->at(0);
    dropped.amount = 0;
    PurchaseReturnDraft d = returnDraft({kept, returnLine("rl-3", "pl-2", 2, 50, "pr-2")},
                                        {dropped, returnCharge("ch-2", "ac-pct", 5, true)}, 200);
    // A time later than the first save lets the checks tell updated_at, which must move, from
    // created_at, which must not.
    d.now = 1'700'000'200'000;
    const auto edited = db.returns.saveEditedPurchaseReturn(d, stored);
    ASSERT_TRUE(edited.ok()) << edited.failureText().toStdString();

    EXPECT_EQ(db.ids("purchase_return_details"), (QStringList{"rl-1", "rl-3"}));
    // The charge row holds the rate, 5, whereas the money row holds what it comes to, 5 % of 200 =
    // 10.
    EXPECT_EQ(db.row("SELECT amount, purchase_return_id FROM purchase_return_additional_charges"),
              (QVariantList{5.0, stored.id}));
    EXPECT_EQ(db.ids("purchase_return_additional_charges"), QStringList{"ch-2"});
    EXPECT_EQ(db.ids("purchase_return_product_serial"), QStringList{"rs-3"});
    EXPECT_EQ(db.returnRowCounts(), (std::vector<int>{1, 2, 1, 1, 1, 2}));
    EXPECT_EQ(db.row("SELECT id, quantity FROM transaction_detail WHERE reference_no = 'rl-1'"),
              (QVariantList{keptStockId, 1.0}));
    // Stock rows follow the lines. One left over for rl-2 would keep its goods out of stock
    // although they are no longer being returned.
    EXPECT_EQ(db.row("SELECT count(*) FROM transaction_detail WHERE reference_no = 'rl-2'"), QVariantList{0});
    EXPECT_EQ(db.row("SELECT quantity FROM transaction_detail WHERE reference_no = 'rl-3'"), QVariantList{2.0});
    // L = 100 + 100 = 200 paid in full; 5 % of 200 recorded apart.
    EXPECT_EQ(db.row("SELECT total_amount, receivable, advance_receive, cash, purchase_return_additional_charges, "
                     "updated_at FROM \"transaction\" WHERE transaction_type_id = 'tt-purchase_return'"),
              (QVariantList{200.0, 0.0, 0.0, 200.0, 10.0, qint64(1'700'000'200'000)}));
    // The total falls from 2 × 100 + 50 = 250 to 200, while the number and the creation time
    // survive the edit.
    EXPECT_EQ(db.row("SELECT return_no, total_amount, created_at, updated_at, updated_by FROM purchase_returns"),
              (QVariantList{"PR-1", 200.0, qint64(1'700'000'100'000), qint64(1'700'000'200'000), kClerk}));
}

// An edit changes the return's own tables even when the money row is gone. It does not make up a
// new one, and the line added here gets no stock row either.
TEST(PurchaseReturnRepository, AnEditOfAReturnWithoutMoneyRowWritesNoLedgerRows) {
    PurchaseReturnDatabase db;
    const auto saved = db.returns.saveNewPurchaseReturn(returnDraft({returnLine("rl-1", "pl-2", 1, 50, "pr-2")}));
    ASSERT_TRUE(saved.ok());
    const PurchaseReturn stored = db.readBack(saved.value().id);
    // The stock rows go first because the subquery finds them through the money row, which the
    // next statement removes.
    db.database.sql("DELETE FROM transaction_detail WHERE transaction_id IN (SELECT id FROM \"transaction\" WHERE "
                    "transaction_type_id = 'tt-purchase_return')");
    db.database.sql("DELETE FROM \"transaction\" WHERE transaction_type_id = 'tt-purchase_return'");
    const auto edited = db.returns.saveEditedPurchaseReturn(
        returnDraft({stored.lines->at(0), returnLine("rl-2", "pl-1", 1, 100)}), stored);
    ASSERT_TRUE(edited.ok()) << edited.failureText().toStdString();
    EXPECT_EQ(db.returnRowCounts(), (std::vector<int>{1, 2, 0, 0, 0, 0}));
}

TEST(PurchaseReturnRepository, ReadsFoldTheJoinAndFilterByKindPeriodAndBusiness) {
    PurchaseReturnDatabase db;
    // Two lines (one in pieces) × two charges are four joined rows.
    PurchaseReturnLine first = returnLine("rl-1", "pl-1", 1, 100);
    first.returnsProductSerials = std::vector{returnSerial("rs-1", "SN-1")};
    // The lines come to 100 + 6 × 10 = 160 and 160 is paid, which is why this return is the one
    // the cash filter finds.
    const auto saved = db.returns.saveNewPurchaseReturn(returnDraft(
        {first, returnLine("rl-2", "pl-1", 6, 10, "pr-1", kPiece)},
        {returnCharge("ch-1", "ac-fixed", 10), returnCharge("ch-2", "ac-pct", 5, true)}, 160));
    ASSERT_TRUE(saved.ok());
    const PurchaseReturn r = db.readBack(saved.value().id);
    // The join repeats each line once per charge. Folding has to bring the rows back to two lines
    // and two charges, or sums over them would double.
    ASSERT_EQ(r.lines->size(), 2u);
    ASSERT_EQ(r.charges->size(), 2u);
    EXPECT_TRUE(r.charges->at(1).additionalCharge->isPercentage);
    EXPECT_EQ(r.supplier->partyName, "Supplier su-1");
    EXPECT_EQ(r.paymentMode->contentKey, "cash");
    EXPECT_DOUBLE_EQ(r.lines->at(0).unit->conversionRate, 1);
    EXPECT_DOUBLE_EQ(r.lines->at(1).unit->conversionRate, 12);
    EXPECT_EQ(r.lines->at(0).purchaseDetails->batchNo, "BT-1");
    EXPECT_EQ(r.lines->at(0).purchaseId, "pu-1");
    // Both lines are of one product: both carry the return's serial of it.
    ASSERT_TRUE(r.lines->at(1).returnsProductSerials.has_value());
    EXPECT_EQ(r.lines->at(1).returnsProductSerials->size(), 1u);
    // An unknown id and a return of another business both give a successful result with an empty
    // optional, so callers have to check the optional and not just ok().
    EXPECT_FALSE(db.returns.getPurchaseReturnById(kShop, "nothing").value().has_value());
    EXPECT_FALSE(db.returns.getPurchaseReturnById("biz-2", r.id).value().has_value());

    // A return with a null paid amount, one unpaid, one without lines, one of another business.
    db.database.sql(
        "INSERT INTO purchase_returns (id, created_by, created_at, business_id, return_no, return_date, total_amount, "
        "total_paid, supplier_id, payment_mode_id) VALUES "
        "('r-null', 'u', 1, 'biz-1', 'N', 5, 50, NULL, 'su-1', 'pm-due'), "
        "('r-due', 'u', 1, 'biz-1', 'D', 6, 50, 0, 'su-1', 'pm-due'), "
        "('r-empty', 'u', 1, 'biz-1', 'E', 7, 50, 0, 'su-1', 'pm-due'), "
        "('r-other', 'u', 1, 'biz-2', 'O', 8, 50, 0, 'su-1', 'pm-due')");
    // r-empty gets no line and therefore appears in none of the lists below. The lines are all
    // filed under biz-1, even that of r-other, so it is the return's own business that keeps O
    // out.
    for (const char* id : {"r-null", "r-due", "r-other"})
        db.database.sql("INSERT INTO purchase_return_details (id, created_by, created_at, business_id, quantity, price, "
                        "product_id, unit_id, purchase_return_id, purchase_details_id, bill_no) VALUES "
                        "(?, 'u', 1, 'biz-1', 1, 50, 'pr-2', 'un-box', ?, 'pl-2', 'B-1')",
                        {QStringLiteral("l-") + id, id});
    // D has date 6 and N has date 5: the period includes both ends, and D comes first. A NULL paid
    // amount is neither due nor cash, so N drops out as soon as a type is asked for, though its
    // payment mode still finds it.
    struct Case {
        PurchaseReturnFilter filter;
        QStringList numbers;
    } cases[] = {
        {{}, {"PR-1", "D", "N"}},
        {{.type = PurchaseReturnType::due}, {"D"}},
        {{.type = PurchaseReturnType::cash}, {"PR-1"}},
        {{.payModeKey = QStringLiteral("due")}, {"D", "N"}},
        {{.from = 5, .to = 6}, {"D", "N"}},
        {{.supplierId = QStringLiteral("su-gen")}, {}},
    };
    for (const Case& c : cases) {
        // The optional tells a list that has not arrived from one that arrived empty, as the
        // su-gen case expects. It is declared before watch and so outlives it, which matters
        // because the callback writes to it.
        std::optional<QStringList> numbers;
        auto watch = db.returns.watchPurchaseReturns(kShop, c.filter, [&](const std::vector<PurchaseReturn>& list) {
            QStringList out;
            for (const PurchaseReturn& p : list) out << p.returnNo;
            numbers = out;
        });
        ASSERT_TRUE(testing_support::waitUntil([&] { return numbers.has_value(); }));
        EXPECT_EQ(*numbers, c.numbers);
    }
}

TEST(PurchaseReturnRepository, ADeleteRemovesEveryRowOrNothing) {
    PurchaseReturnDatabase db;
    PurchaseReturnLine first = returnLine("rl-1", "pl-1", 1, 100);
    // The serial is needed for the failure below: the trigger fires only when a row is deleted, so
    // without rs-1 the delete would go through.
    first.returnsProductSerials = std::vector{returnSerial("rs-1", "SN-1")};
    const auto saved =
        db.returns.saveNewPurchaseReturn(returnDraft({first, returnLine("rl-2", "pl-2", 1, 50, "pr-2")},
                                                     {returnCharge("ch-1", "ac-fixed", 10)}));
    ASSERT_TRUE(saved.ok());
    const PurchaseReturn stored = db.readBack(saved.value().id);
    const std::vector<int> before = db.returnRowCounts();
    ASSERT_EQ(before, (std::vector<int>{1, 2, 1, 1, 1, 2}));

    // The last step of the batch fails: everything before it is rolled back.
    db.database.sql("CREATE TRIGGER refuse_serial_delete BEFORE DELETE ON purchase_return_product_serial "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    testing_support::LogCapture log;
    const auto failed = db.returns.deletePurchaseReturnWithLedger(stored);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.failureText(), "Couldn't Delete Purchase Return!");
    EXPECT_TRUE(log.text().contains("[Exception] delete purchase return: ")) << log.text().toStdString();
    EXPECT_EQ(db.returnRowCounts(), before);
    // The second attempt would fail in the same way with the trigger in place. It can use the same
    // stored return, because the rollback left the rows it describes.
    db.database.sql("DROP TRIGGER refuse_serial_delete");

    // The purchase count takes in the return's ledger rows too. A fall of exactly 3 shows that the
    // bill's own rows stay.
    const int purchaseRows = db.purchaseRowCount();
    ASSERT_TRUE(db.returns.deletePurchaseReturnWithLedger(stored).ok());
    EXPECT_EQ(db.returnRowCounts(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(db.purchaseRowCount(), purchaseRows - 3) << "only the return's money row and two stock rows go";
}

// A serial is offered if it is on the bill, not damaged, not on a return already and not out on a
// sale. A sold one counts as back only if its latest return from a customer is strictly later than
// its latest sale.
TEST(PurchaseReturnRepository, ReturnableSerialsAreThoseStillInTheShopFromThatBill) {
    PurchaseReturnDatabase db;
    // Further serials of pr-1 on the bill, one on another bill.
    for (const auto& [id, number, bill] : std::vector<std::tuple<QString, QString, QString>>{
             {"se-4", "SN-4", "pu-1"}, {"se-5", "SN-5", "pu-1"}, {"se-6", "SN-6", "pu-2"},
             {"se-7", "SN-7", "pu-1"}, {"se-8", "SN-8", "pu-1"}})
        db.database.sql("INSERT INTO product_serial (id, created_by, created_at, business_id, serial_no, product_id, "
                        "purchase_id) VALUES (?, 'u', 5, 'biz-1', ?, 'pr-1', ?)",
                        {id, number, bill});
    // The id is made from number and time, so SN-8 can be sold at 100 and again at 300 without two
    // rows sharing a key.
    const auto sold = [&](const QString& number, qint64 at) {
        db.database.sql("INSERT INTO sale_product_serial (id, created_by, created_at, business_id, serial_no, "
                        "product_id, sale_id) VALUES (?, 'u', ?, 'biz-1', ?, 'pr-1', 'sa-1')",
                        {"s-" + number + QString::number(at), at, number});
    };
    const auto broughtBack = [&](const QString& number, qint64 at) {
        db.database.sql("INSERT INTO sale_return_product_serial (id, created_by, created_at, business_id, serial_no, "
                        "product_id, sale_return_id) VALUES (?, 'u', ?, 'biz-1', ?, 'pr-1', 'sr-1')",
                        {"r-" + number + QString::number(at), at, number});
    };
    sold("SN-1", 100);                         // sold, never back
    sold("SN-2", 100), broughtBack("SN-2", 200);  // back after its sale: offered
    sold("SN-3", 100), broughtBack("SN-3", 100);  // back at the same instant: still sold
    // SN-4 is damaged and SN-5 went back on an earlier return. Each has to drop out through its
    // own table, as both are still listed on the bill.
    db.database.sql("INSERT INTO damage_product_serial (id, created_by, created_at, business_id, serial_no, product_id, "
                    "damage_id) VALUES ('d-1', 'u', 5, 'biz-1', 'SN-4', 'pr-1', 'dm-1')");
    db.database.sql("INSERT INTO purchase_return_product_serial (id, created_by, created_at, business_id, serial_no, "
                    "product_id, purchase_return_id) VALUES ('p-1', 'u', 5, 'biz-1', 'SN-5', 'pr-1', 'prt-9')");
    sold("SN-8", 100), broughtBack("SN-8", 200), sold("SN-8", 300);  // sold again after coming back

    // SN-7 has no event at all and SN-2 came back at 200 after its sale at 100. SN-6 is absent
    // because it belongs to pu-2.
    const auto serials = db.returns.returnableSerials("pr-1", "pu-1");
    ASSERT_TRUE(serials.ok());
    EXPECT_EQ(serialNumbers(serials.value()), (QStringList{"SN-2", "SN-7"}));
    EXPECT_TRUE(db.returns.returnableSerials("pr-2", "pu-1").value().empty());

    // The bill's lines carry them and follow a return that takes one.
    std::vector<PurchaseLine> lines;
    int deliveries = 0;
    auto watch = db.returns.watchPurchaseLinesForReturn("pu-1", [&](const std::vector<PurchaseLine>& l) {
        lines = l;
        ++deliveries;
    });
    ASSERT_TRUE(testing_support::waitUntil([&] { return deliveries == 1; }));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].id, "pl-1");
    EXPECT_EQ(lines[0].productSerials->size(), 2);
    // For a product without serials the list is present but empty.
    EXPECT_TRUE(lines[1].productSerials->isEmpty());
    PurchaseReturnLine taking = returnLine("rl-1", "pl-1", 1, 100);
    taking.returnsProductSerials = std::vector{returnSerial("rs-1", "SN-7")};
    ASSERT_TRUE(db.returns.saveNewPurchaseReturn(returnDraft({taking})).ok());
    // Waits for the content and not for a second delivery, so the test does not depend on how
    // often one save makes the watch deliver.
    ASSERT_TRUE(testing_support::waitUntil([&] { return lines.size() == 2 && lines[0].productSerials->size() == 1; }));
    EXPECT_EQ(lines[0].productSerials->at(0).serialNo, "SN-2");
}

TEST(PurchaseReturnRepository, WhatOtherReturnsTookIsCountedInTheOwnUnit) {
    PurchaseReturnDatabase db;
    // One box and six pieces (half a box) of pl-1 on one return, one box on another.
    const auto firstReturn = db.returns.saveNewPurchaseReturn(
        returnDraft({returnLine("rl-1", "pl-1", 1, 100), returnLine("rl-2", "pl-1", 6, 10, "pr-1", kPiece)}));
    ASSERT_TRUE(firstReturn.ok());
    PurchaseReturnDraft second = returnDraft({returnLine("rl-3", "pl-1", 1, 100)});
    // The draft helper numbers a return PR-1, so the second one gets a number of its own.
    second.returnNo = "PR-2";
    const auto secondReturn = db.returns.saveNewPurchaseReturn(second);
    ASSERT_TRUE(secondReturn.ok());

    const auto all = db.returns.returnedOfPurchaseLines({"pl-1", "pl-2"});
    ASSERT_TRUE(all.ok());
    // 1 + 6 / 12 + 1 = 2.5 boxes over both returns.
    EXPECT_DOUBLE_EQ(all.value().value("pl-1"), 2.5);
    // A line that nobody has returned is absent from the map instead of being there with 0, so
    // callers must allow for a missing key.
    EXPECT_FALSE(all.value().contains("pl-2"));
    // The second argument names a return to leave out: 2.5 − 1 = 1.5. Without it, the old lines of
    // a return being edited would count against its own new quantities.
    const auto others = db.returns.returnedOfPurchaseLines({"pl-1"}, secondReturn.value().id);
    EXPECT_DOUBLE_EQ(others.value().value("pl-1"), 1.5) << "the edited return's own lines are not counted";
}

// The return names pu-1 through its line, and this blocks the delete. The failure text gives that
// reason instead of a general message.
TEST(PurchaseReturnRepository, APurchaseNamedByAReturnCannotBeDeleted) {
    PurchaseReturnDatabase db;
    ASSERT_TRUE(db.returns.saveNewPurchaseReturn(returnDraft({returnLine("rl-1", "pl-2", 1, 50, "pr-2")})).ok());
    const auto stored = db.repository.getPurchaseById(kShop, "pu-1");
    ASSERT_TRUE(stored.ok() && stored.value());
    const auto refused = db.repository.deletePurchase(*stored.value(), {}, {});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failureText(), "You have purchase return with this Purchase");
}
