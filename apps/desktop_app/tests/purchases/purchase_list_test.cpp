/*
 * Checks the purchase list below the widgets: the paged and filtered list, deletion, totals by
 * kind and period, and the reading of a bill for print. Bills are written to the fixture database,
 * and cubits over the same database are awaited until their state reflects the rows. The paged
 * list is compared with a plain in-memory filter over the whole list, so the query and the rules
 * are worked out separately. Deletion is tested both through the cubit and directly on the
 * repository, with row counts taken before and after.
 */
#include "purchases/state/purchase_list_cubits.h"

#include "core/foundation/logger.h"
#include "purchase_fixture.h"
#include "testing/event_loop.h"
#include "testing/log_capture.h"

#include <QPromise>

#include <gtest/gtest.h>

#include <algorithm>

using namespace purchases;
using namespace purchases_test;

namespace {

PurchaseListItem item(const QString& id, const QString& bill, const QString& name, const QString& phone, double total,
                      double paid) {
    // The due amount never goes below 0, and no advance is set, so an overpaid item shows it only
    // through its paid and total amounts.
    return {.id = id,
            .billNo = bill,
            .billDate = 1,
            .supplierName = name,
            .supplierPhone = phone,
            .totalBill = total,
            .totalPaid = paid,
            .duePay = std::max(0.0, total - paid)};
}

// Keeps the order of the items, so comparing ids also checks the sorting.
QStringList idsOf(const std::vector<PurchaseListItem>& items) {
    QStringList out;
    for (const auto& i : items) out << i.id;
    return out;
}

QStringList idsOf(const std::vector<Purchase>& items) {
    QStringList out;
    for (const auto& i : items) out << i.id;
    return out;
}

class PurchaseListTest : public ::testing::Test {
protected:
    // Returns a fresh value on each call, so a test can change its own copy, as the print test
    // does with creatorName.
    PurchaseListServices services() { return {db.repository, transactions, nullptr, {}}; }

    // A saved bill of one line with a serial and a charge, dated `date`, paid `paid` of `total`.
    void saveBill(const QString& id, qint64 date, double total, double paid, const QString& supplierId = "su-1") {
        Purchase p = PurchaseDatabase::purchase(id, "Bill-" + id);
        p.billDate = date;
        p.totalBill = total;
        p.totalPaid = paid;
        p.duePay = std::max(0.0, total - paid);
        p.advancePay = std::max(0.0, paid - total);
        p.supplierId = supplierId;
        PurchaseLine l = line("l-" + id, "pr-1", 1, total);
        // The ids of the line, serial and charge are built from the bill id, as in l-pu-1, se-pu-1
        // and ch-pu-1; the deletion tests look rows up by these names.
        l.productSerials = QList<products::ProductSerial>{serial("se-" + id, "pr-1", "SN-" + id)};
        ASSERT_TRUE(db.save(p, {l}, {charge("ch-" + id, "ac-fixed", 5)}).ok());
    }

    PurchaseDatabase db;
    // Built from the client of db, so it has to stay declared after it.
    books::TransactionRepository transactions{*db.database.client};
};

}  // namespace

// The list's rules over the whole list as the old whole-list watch held it: newest bill first;
// the lower-cased supplier name, phone or bill number holds the lower-cased text; paid keeps bills
// paid in full or beyond, due keeps bills with a due above 0.
QStringList byTheOldRules(const std::vector<PurchaseListItem>& all, uikit::OptionKey filter, const QString& search) {
    // QString lowers accented letters as well, so "émile" finds "ÉMILE & Sons". An empty text lets
    // each bill through to the payment filter.
    const QString lower = search.toLower();
    QStringList kept;
    for (const PurchaseListItem& item : all) {
        const bool found = lower.isEmpty() || item.supplierName.toLower().contains(lower) ||
                           item.supplierPhone.toLower().contains(lower) || item.billNo.toLower().contains(lower);
        if (!found) continue;
        // The two payment filters are not opposites: a bill with a due of 0 and 60 paid of 100
        // passes neither.
        if (filter == uikit::OptionKey::due && !(item.duePay > 0)) continue;
        if (filter == uikit::OptionKey::paid && !(item.totalPaid >= item.totalBill)) continue;
        kept << item.id;
    }
    return kept;
}

TEST(PurchaseListFilter, TheBadgesFollowThePayment) {
    // 100 paid of 100 sets neither badge, 150 of 100 leaves a due of 0 and an advance, and 40 of
    // 100 leaves a due of 60.
    const PurchaseListItem full = item("a", "B-100", "Karim Traders", "01711", 100, 100);
    const PurchaseListItem beyond = item("b", "B-200", "Rahim Store", "01822", 100, 150);
    const PurchaseListItem due = item("c", "X-7", "karim & sons", "01933", 100, 40);
    EXPECT_EQ(purchaseListBadges(full), (PurchaseListBadges{.due = false, .advance = false}));
    EXPECT_EQ(purchaseListBadges(beyond), (PurchaseListBadges{.due = false, .advance = true}));
    EXPECT_EQ(purchaseListBadges(due), (PurchaseListBadges{.due = true, .advance = false}));
}

TEST_F(PurchaseListTest, ThePagedListShowsWhatTheOldRulesShowedWithItsCountAndSum) {
    testing_support::seedRows(*db.database.client, parties::toPartyData(supplier("su-2", "01822000000")),
                              parties::toPartyData(supplier("ÉMILE", "01933000000")));
    // A capital accented letter in the name makes the "émile" search depend on case folding beyond
    // ASCII, which SQLite's built-in lower() does not do.
    db.database.sql("UPDATE parties SET name = 'ÉMILE & Sons' WHERE id = 'ÉMILE'");
    saveBill("pu-1", 1'700'000'000'000, 100, 100);           // paid in full
    saveBill("pu-2", 1'700'000'100'000, 100, 150, "su-2");   // paid beyond
    saveBill("pu-3", 1'700'000'200'000, 100, 40, "ÉMILE");   // due
    saveBill("pu-4", 1'700'000'200'000, 100, 60);            // the same day: by id
    // The bill number holds _ and %, the wildcards of SQL LIKE. The searches for them must match
    // them literally and find this bill alone; read as a wildcard, "%" would match each bill.
    db.database.sql("UPDATE purchases SET due_pay = 0, bill_no = 'Q_1%' WHERE id = 'pu-4'");  // neither paid nor due
    // Declared before the watch whose callback writes to it, so it is still alive when the watch
    // is destroyed.
    std::optional<std::vector<PurchaseListItem>> whole;
    auto wholeWatch = db.repository.watchPurchaseList(kShop, [&](const auto& items) { whole = items; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return whole && whole->size() == 4; }));
    // The old watch left equal dates in any order; the list orders them by id.
    std::stable_sort(whole->begin(), whole->end(), [](const PurchaseListItem& a, const PurchaseListItem& b) {
        // Newest first, then by id: pu-3 and pu-4 share a date, so the order is pu-3, pu-4, pu-2,
        // pu-1.
        return a.billDate != b.billDate ? a.billDate > b.billDate : a.id < b.id;
    });

    PurchaseListCubit cubit(services(), kShop);
    // The first load must be in before the loop starts to compare generations.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().revision > 0; }));
    // Paid without text expects pu-2 and pu-1. The last case expects nothing, since the bill of
    // su-2 is overpaid and has no due, so an empty result must also give count 0 and sum 0.
    const struct {
        uikit::OptionKey filter;
        QString search;
    } cases[] = {
        {uikit::OptionKey::paid, ""},    {uikit::OptionKey::due, ""},       {uikit::OptionKey::all, ""},
        {uikit::OptionKey::all, "SUPPLIER"}, {uikit::OptionKey::all, "0182"}, {uikit::OptionKey::all, "bill-pu-3"},
        {uikit::OptionKey::paid, "su-1"}, {uikit::OptionKey::all, "émile"},  {uikit::OptionKey::all, "_1%"},
        {uikit::OptionKey::all, "%"},    {uikit::OptionKey::due, "su-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search.toStdString() + " / " + std::to_string(int(c.filter)));
        // Taken before the filter is applied; read afterwards, it could already be the new value
        // and the wait would never end.
        const quint64 generation = cubit.state().generation;
        cubit.applyPurchaseListFilter(c.filter, c.search);
        ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().generation > generation; }));
        const QStringList expected = byTheOldRules(*whole, c.filter, c.search);
        EXPECT_EQ(idsOf(cubit.readRows(0, 100)), expected);
        // The count comes from the summary and not from the page of rows, so the two are checked
        // separately.
        EXPECT_EQ(cubit.state().summary.count, expected.size());
        double sum = 0;
        for (const PurchaseListItem& i : *whole)
            if (expected.contains(i.id)) sum += i.totalBill;
        EXPECT_DOUBLE_EQ(cubit.state().shownTotal(), sum);
    }
    // A new bill shows up in the filtered list by itself.
    cubit.applyPurchaseListFilter(uikit::OptionKey::due, "");
    // The last case left a count of 0, so reaching 1 shows that the due filter has taken effect
    // before the new bill is saved.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().summary.count == 1; }));
    saveBill("pu-5", 1'700'000'300'000, 70, 10);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().summary.count == 2; }));
    EXPECT_EQ(idsOf(cubit.readRows(0, 100)), (QStringList{"pu-5", "pu-3"}));
    // 70 for pu-5 and 100 for pu-3: the sum takes the billed totals, not the dues of 60 each.
    EXPECT_DOUBLE_EQ(cubit.state().shownTotal(), 170);
    // Skips pu-5 and asks for up to 5 rows; fewer remain, so just those come back.
    EXPECT_EQ(idsOf(cubit.readRows(1, 5)), QStringList{"pu-3"}) << "a page from an offset";
}

TEST_F(PurchaseListTest, ADeleteRemovesExactlyTheBillsRowsAndIsRefusedWhileAReturnNamesIt) {
    saveBill("pu-1", 1'700'000'000'000, 100, 40);
    saveBill("pu-2", 1'700'000'100'000, 80, 80);
    // Parties and products are counted before the deletion, to show afterwards that it left them
    // alone.
    const int otherRows = db.database.count("parties") + db.database.count("products");
    PurchaseListCubit cubit(services(), kShop);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().summary.count == 2; }));
    // Newest first puts pu-2 at offset 0 and pu-1 at offset 1.
    const PurchaseListItem first = cubit.readRows(1, 1).at(0);
    ASSERT_EQ(first.id, "pu-1");

    db.download("purchase_returns", "prt-1",
                {{"bill_no", "R-1"}, {"business_id", kShop}, {"created_by", kClerk}, {"created_at", 1}});
    // The return refers to the purchase line l-pu-1 and not to the bill itself, so the check has
    // to get from the bill to its lines.
    db.returnLine("prd-1", "l-pu-1", 1);
    const int before = db.purchaseRowCount();
    cubit.deletePurchaseFromList(first);
    // Read without waiting, so the call must have set its outcome by the time it returns.
    EXPECT_EQ(cubit.state().status, PurchaseListStatus::failure);
    EXPECT_EQ(cubit.state().message, "You have purchase return with this Purchase");
    EXPECT_EQ(db.purchaseRowCount(), before);

    db.database.sql("DELETE FROM ps_crud");
    // Removing the return's detail rows is enough to lift the refusal; its header prt-1 stays, as
    // checked below.
    db.database.sql("DELETE FROM purchase_return_details");
    cubit.deletePurchaseFromList(first);
    EXPECT_EQ(cubit.state().status, PurchaseListStatus::success) << cubit.state().message.toStdString();
    EXPECT_EQ(cubit.state().message, "Supplier su-1 Delete Successfully");
    // Each table is searched by its own link to the bill: its id, purchase_id, or for money
    // reference_no, which holds the purchase id.
    for (const auto& [table, where] : std::vector<std::pair<QString, QString>>{
             {"purchases", "\"id\" = 'pu-1'"},
             {"purchase_details", "\"purchase_id\" = 'pu-1'"},
             {"purchase_additional_charges", "\"purchase_id\" = 'pu-1'"},
             {"product_serial", "\"purchase_id\" = 'pu-1'"},
             {"transaction", "\"reference_no\" = 'pu-1'"}})
        EXPECT_TRUE(db.ids(table, where).isEmpty()) << table.toStdString();
    // The other bill keeps its six kinds of rows; parties, products and the return stay.
    EXPECT_EQ(db.ids("purchases"), QStringList{"pu-2"});
    EXPECT_EQ(db.ids("purchase_details"), QStringList{"l-pu-2"});
    EXPECT_EQ(db.ids("purchase_additional_charges"), QStringList{"ch-pu-2"});
    EXPECT_EQ(db.ids("product_serial"), QStringList{"se-pu-2"});
    // The transaction that remains belongs to pu-2.
    EXPECT_EQ(db.ids("transaction").size(), 1);
    EXPECT_GT(db.database.count("transaction_detail"), 0);
    EXPECT_EQ(db.database.count("parties") + db.database.count("products"), otherRows);
    EXPECT_EQ(db.ids("purchase_returns"), QStringList{"prt-1"});
    // The cubit is not told to reload here; its count has to follow the change by itself.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().summary.count == 1; }));

    // The item is now stale, and a second deletion must report that the bill is gone instead of
    // succeeding.
    cubit.deletePurchaseFromList(first);
    EXPECT_EQ(cubit.state().message, "Purchase entry not found");
}

TEST_F(PurchaseListTest, ADeleteThatCannotCheckTheReturnsOrFailsMidwayLeavesEveryRow) {
    saveBill("pu-1", 1'700'000'000'000, 100, 40);
    const Purchase stored = *db.repository.getPurchaseById(kShop, "pu-1").value();
    // deletePurchase is handed the ids of the money rows, so the transactions and their details
    // are read first, as its caller must do.
    const auto money = transactions.readTransactionsByReference("pu-1");
    ASSERT_TRUE(money.ok());
    QStringList txIds;
    for (const auto& t : money.value()) txIds << t.id;
    const QStringList detailIds = books::transactionDetailIds(money.value());
    const int before = db.purchaseRowCount();

    // The last step of the batch fails: the earlier deletes are rolled back.
    db.database.sql("CREATE TRIGGER refuse_purchase_delete BEFORE DELETE ON purchases "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    {
        // The block ends the capture, so the messages of this failure do not mix with those of the
        // next.
        testing_support::LogCapture log;
        const auto failed = db.repository.deletePurchase(stored, detailIds, txIds);
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.failureText(), "Couldn't Delete Purchase!");
        EXPECT_TRUE(log.text().contains("[Exception] delete purchase: ")) << log.text().toStdString();
        EXPECT_EQ(db.purchaseRowCount(), before);
    }
    // Dropped so that the refusal below can come only from the returns check and not from the
    // trigger.
    db.database.sql("DROP TRIGGER refuse_purchase_delete");

    // The returns check cannot run: the delete is refused, never let through.
    db.database.sql("DROP TABLE purchase_returns");
    {
        testing_support::LogCapture log;
        const auto refused = db.repository.deletePurchase(stored, detailIds, txIds);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.failureText(), "Couldn't Delete Purchase!");
        // The user sees the same text for both failures; the log tells the failed check from the
        // failed delete.
        EXPECT_TRUE(log.text().contains("Purchase deletion validation failed")) << log.text().toStdString();
        EXPECT_FALSE(db.repository.purchaseHasReturns("pu-1").ok());
        EXPECT_EQ(db.purchaseRowCount(), before);
    }
    // Succeeds although the table is gone, so an empty id is answered without reading it.
    EXPECT_TRUE(db.repository.purchaseHasReturns("").ok());
}

TEST_F(PurchaseListTest, TotalsFollowTheKindThePeriodAndTheSupplier) {
    const QDate day(2026, 3, 10);
    auto at = [](const QDate& d, int h) { return QDateTime(d, QTime(h, 0)).toMSecsSinceEpoch(); };
    saveBill("pu-a", at(day.addDays(-20), 9), 100, 100);  // outside the period, paid
    saveBill("pu-b", at(day.addDays(-9), 9), 200, 50);    // due 150
    saveBill("pu-c", at(day, 23), 300, 0, "su-gen");      // due 300, on the last day
    saveBill("pu-d", at(day, 10), 40, 60);                 // paid beyond
    // The period ends at midnight at the start of the last day, yet pu-c, dated 23:00 that day,
    // must be inside it. The first day counts from midnight, which takes in pu-b.
    const uikit::DateRange period{QDateTime(day.addDays(-9), QTime(0, 0)), QDateTime(day, QTime(0, 0))};

    // The amount depends on the kind. All adds the bills: 100 + 200 + 300 + 40 = 640. Due adds the
    // dues: 150 + 300 = 450. Cash adds what was paid: 60 + 50 + 100 = 210, with the overpaid 60 in
    // full. The part-paid pu-b is in both due and cash.
    const struct {
        PurchaseType type;
        bool dated;
        std::optional<QString> supplier;
        QStringList ids;
        double amount;
    } cases[] = {
        {PurchaseType::all, false, std::nullopt, {"pu-c", "pu-d", "pu-b", "pu-a"}, 640},
        {PurchaseType::due, false, std::nullopt, {"pu-c", "pu-b"}, 450},
        {PurchaseType::cash, false, std::nullopt, {"pu-d", "pu-b", "pu-a"}, 210},
        {PurchaseType::all, true, std::nullopt, {"pu-c", "pu-d", "pu-b"}, 540},
        {PurchaseType::all, false, QString("su-gen"), {"pu-c"}, 300},
    };
    for (const auto& c : cases) {
        // The period is passed in each case but with the date filter off, so the undated cases
        // must still list pu-a.
        TotalPurchaseListCubit cubit(db.repository, kShop, c.type, period, false, c.supplier, std::nullopt);
        // The picked range's last day is included up to its last moment.
        if (c.dated) {
            cubit.setDateFilter(true);
            cubit.loadCustomRange(period);
        }
        ASSERT_TRUE(testing_support::waitUntil([&] {
            // Success alone is not enough: in the dated case it may still belong to the load made
            // before the range was set.
            return cubit.state().status == TotalPurchaseListStatus::success && idsOf(cubit.state().purchases) == c.ids;
        })) << int(c.type) << " " << idsOf(cubit.state().purchases).join(',').toStdString();
        EXPECT_EQ(totalPurchaseAmount(c.type, cubit.state().purchases), c.amount) << int(c.type);
    }
}

TEST_F(PurchaseListTest, PrintReadsThePurchaseAgainWithItsCreatorsName) {
    saveBill("pu-1", 1'700'000'000'000, 100, 40);
    PurchaseListServices s = services();
    QStringList asked;
    s.creatorName = [&](const QString& userId) {
        asked << userId;
        // The promise is finished before its future is returned, so the name is ready at once; the
        // future keeps the result after the local promise is gone.
        QPromise<QString> p;
        p.start();
        p.addResult(QStringLiteral("Clerk Name"));
        p.finish();
        return p.future();
    };
    PurchaseListCubit cubit(s, kShop);
    std::optional<Purchase> printed;
    cubit.loadPurchaseForPrint("pu-1", [&](const Purchase& p) { printed = p; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return printed.has_value(); }));
    EXPECT_EQ(printed->creatorName, "Clerk Name");
    // The name is asked for once, with the id of the user who created the bill.
    EXPECT_EQ(asked, QStringList{kClerk});
    bool called = false;
    cubit.loadPurchaseForPrint("pu-none", [&](const Purchase&) { called = true; });
    cubit.openPurchaseById("pu-none", [&](const Purchase&) { called = true; });
    // The condition never holds, so this runs for the full timeout and gives a late callback time
    // to arrive before the flag is read.
    testing_support::waitUntil([] { return false; }, 50);
    EXPECT_FALSE(called) << "a purchase that cannot be read is not handed on";
}
