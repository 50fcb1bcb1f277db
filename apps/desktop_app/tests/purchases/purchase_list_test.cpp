#include "purchases/state/purchase_list_cubits.h"

#include "core/foundation/logger.h"
#include "purchase_fixture.h"
#include "testing/event_loop.h"

#include <QPromise>

#include <gtest/gtest.h>

#include <mutex>

using namespace purchases;
using namespace purchases_test;

namespace {

struct LogCapture {
    LogCapture() {
        id = core::Logger::addListener([this](const core::LogRecord& r) {
            std::lock_guard lock(mutex);
            lines << r.message + " " + r.error;
        });
    }
    ~LogCapture() { core::Logger::removeListener(id); }
    QString text() {
        std::lock_guard lock(mutex);
        return lines.join('\n');
    }
    int id;
    std::mutex mutex;
    QStringList lines;
};

PurchaseListItem item(const QString& id, const QString& bill, const QString& name, const QString& phone, double total,
                      double paid) {
    return {.id = id,
            .billNo = bill,
            .billDate = 1,
            .supplierName = name,
            .supplierPhone = phone,
            .totalBill = total,
            .totalPaid = paid,
            .duePay = std::max(0.0, total - paid)};
}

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
        l.productSerials = QList<products::ProductSerial>{serial("se-" + id, "pr-1", "SN-" + id)};
        ASSERT_TRUE(db.save(p, {l}, {charge("ch-" + id, "ac-fixed", 5)}).ok());
    }

    PurchaseDatabase db;
    cash::TransactionRepository transactions{*db.database.client};
};

}  // namespace

TEST(PurchaseListFilter, SearchAndFilterKeepTheRightBillsAndTheBadgesFollowThePayment) {
    const PurchaseListItem full = item("a", "B-100", "Karim Traders", "01711", 100, 100);
    const PurchaseListItem beyond = item("b", "B-200", "Rahim Store", "01822", 100, 150);
    const PurchaseListItem due = item("c", "X-7", "karim & sons", "01933", 100, 40);
    PurchaseListItem odd = item("d", "Q-1", "Odd", "000", 100, 60);
    odd.duePay = 0;  // neither paid nor due
    const std::vector<PurchaseListItem> all{full, beyond, due, odd};
    const struct {
        uikit::OptionKey filter;
        QString search;
        QStringList kept;
    } cases[] = {
        {uikit::OptionKey::all, "", {"a", "b", "c", "d"}},
        {uikit::OptionKey::paid, "", {"a", "b"}},
        {uikit::OptionKey::due, "", {"c"}},
        {uikit::OptionKey::all, "karim", {"a", "c"}},
        {uikit::OptionKey::all, "0182", {"b"}},
        {uikit::OptionKey::all, "x-7", {"c"}},
        {uikit::OptionKey::paid, "karim", {"a"}},
        {uikit::OptionKey::due, "rahim", {}},
    };
    for (const auto& c : cases) {
        QStringList kept;
        for (const auto& i : all)
            if (matchesPurchaseListFilter(i, c.filter, c.search.toLower())) kept << i.id;
        EXPECT_EQ(kept, c.kept) << c.search.toStdString() << " " << int(c.filter);
    }
    EXPECT_EQ(purchaseListBadges(full), (PurchaseListBadges{.due = false, .advance = false}));
    EXPECT_EQ(purchaseListBadges(beyond), (PurchaseListBadges{.due = false, .advance = true}));
    EXPECT_EQ(purchaseListBadges(due), (PurchaseListBadges{.due = true, .advance = false}));
}

TEST_F(PurchaseListTest, TheListSumsTheShownBillsAndANewListIsFilteredAtOnce) {
    PurchaseListCubit cubit(services(), kShop);
    cubit.onPurchaseListLoaded({item("a", "B-1", "Karim", "1", 100, 100), item("b", "B-2", "Rahim", "2", 50, 0)});
    EXPECT_EQ(cubit.state().status, PurchaseListStatus::initial);
    EXPECT_TRUE(cubit.state().filteredItems.empty());
    EXPECT_EQ(cubit.state().shownTotal(), 150);

    cubit.applyPurchaseListFilter(uikit::OptionKey::due, "");
    EXPECT_EQ(idsOf(cubit.state().shownItems()), QStringList{"b"});
    EXPECT_EQ(cubit.state().shownTotal(), 50);
    cubit.onPurchaseListLoaded({item("a", "B-1", "Karim", "1", 100, 100), item("b", "B-2", "Rahim", "2", 50, 0),
                                item("c", "B-3", "Karim", "1", 70, 10)});
    EXPECT_EQ(idsOf(cubit.state().shownItems()), (QStringList{"b", "c"}));
    EXPECT_EQ(cubit.state().shownTotal(), 120);
    cubit.applyPurchaseListFilter(uikit::OptionKey::all, "");
    EXPECT_FALSE(cubit.state().filterActive);
    EXPECT_EQ(cubit.state().shownItems().size(), 3u);
}

TEST_F(PurchaseListTest, ADeleteRemovesExactlyTheBillsRowsAndIsRefusedWhileAReturnNamesIt) {
    saveBill("pu-1", 1'700'000'000'000, 100, 40);
    saveBill("pu-2", 1'700'000'100'000, 80, 80);
    const int otherRows = db.database.count("parties") + db.database.count("products");
    PurchaseListCubit cubit(services(), kShop);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().allItems.size() == 2; }));
    const PurchaseListItem first = cubit.state().allItems.back();
    ASSERT_EQ(first.id, "pu-1");

    db.download("purchase_returns", "prt-1",
                {{"bill_no", "R-1"}, {"business_id", kShop}, {"created_by", kClerk}, {"created_at", 1}});
    db.returnLine("prd-1", "l-pu-1", 1);
    const int before = db.purchaseRowCount();
    cubit.deletePurchaseFromList(first);
    EXPECT_EQ(cubit.state().status, PurchaseListStatus::failure);
    EXPECT_EQ(cubit.state().message, "You have purchase return with this Purchase");
    EXPECT_EQ(db.purchaseRowCount(), before);

    db.database.sql("DELETE FROM ps_crud");
    db.database.sql("DELETE FROM purchase_return_details");
    cubit.deletePurchaseFromList(first);
    EXPECT_EQ(cubit.state().status, PurchaseListStatus::success) << cubit.state().message.toStdString();
    EXPECT_EQ(cubit.state().message, "Supplier su-1 Delete Successfully");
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
    EXPECT_EQ(db.ids("transaction").size(), 1);
    EXPECT_GT(db.database.count("transaction_detail"), 0);
    EXPECT_EQ(db.database.count("parties") + db.database.count("products"), otherRows);
    EXPECT_EQ(db.ids("purchase_returns"), QStringList{"prt-1"});
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().allItems.size() == 1; }));

    cubit.deletePurchaseFromList(first);
    EXPECT_EQ(cubit.state().message, "Purchase entry not found");
}

TEST_F(PurchaseListTest, ADeleteThatCannotCheckTheReturnsOrFailsMidwayLeavesEveryRow) {
    saveBill("pu-1", 1'700'000'000'000, 100, 40);
    const Purchase stored = *db.repository.getPurchaseById(kShop, "pu-1").value();
    const auto money = transactions.readTransactionsByReference("pu-1");
    ASSERT_TRUE(money.ok());
    QStringList txIds;
    for (const auto& t : money.value()) txIds << t.id;
    const QStringList detailIds = cash::transactionDetailIds(money.value());
    const int before = db.purchaseRowCount();

    // The last step of the batch fails: the earlier deletes are rolled back.
    db.database.sql("CREATE TRIGGER refuse_purchase_delete BEFORE DELETE ON purchases "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    {
        LogCapture log;
        const auto failed = db.repository.deletePurchase(stored, detailIds, txIds);
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.failureText(), "Couldn't Delete Purchase!");
        EXPECT_TRUE(log.text().contains("[Exception] delete purchase: ")) << log.text().toStdString();
        EXPECT_EQ(db.purchaseRowCount(), before);
    }
    db.database.sql("DROP TRIGGER refuse_purchase_delete");

    // The returns check cannot run: the delete is refused, never let through.
    db.database.sql("DROP TABLE purchase_returns");
    {
        LogCapture log;
        const auto refused = db.repository.deletePurchase(stored, detailIds, txIds);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.failureText(), "Couldn't Delete Purchase!");
        EXPECT_TRUE(log.text().contains("Purchase deletion validation failed")) << log.text().toStdString();
        EXPECT_FALSE(db.repository.purchaseHasReturns("pu-1").ok());
        EXPECT_EQ(db.purchaseRowCount(), before);
    }
    EXPECT_TRUE(db.repository.purchaseHasReturns("").ok());
}

TEST_F(PurchaseListTest, TotalsFollowTheKindThePeriodAndTheSupplier) {
    const QDate day(2026, 3, 10);
    auto at = [](const QDate& d, int h) { return QDateTime(d, QTime(h, 0)).toMSecsSinceEpoch(); };
    saveBill("pu-a", at(day.addDays(-20), 9), 100, 100);  // outside the period, paid
    saveBill("pu-b", at(day.addDays(-9), 9), 200, 50);    // due 150
    saveBill("pu-c", at(day, 23), 300, 0, "su-gen");      // due 300, on the last day
    saveBill("pu-d", at(day, 10), 40, 60);                 // paid beyond
    const uikit::DateRange period{QDateTime(day.addDays(-9), QTime(0, 0)), QDateTime(day, QTime(0, 0))};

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
        TotalPurchaseListCubit cubit(db.repository, kShop, c.type, period, false, c.supplier, std::nullopt);
        // The picked range's last day is included up to its last moment.
        if (c.dated) {
            cubit.setDateFilter(true);
            cubit.loadCustomRange(period);
        }
        ASSERT_TRUE(testing_support::waitUntil([&] {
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
    EXPECT_EQ(asked, QStringList{kClerk});
    bool called = false;
    cubit.loadPurchaseForPrint("pu-none", [&](const Purchase&) { called = true; });
    cubit.openPurchaseById("pu-none", [&](const Purchase&) { called = true; });
    testing_support::waitUntil([] { return false; }, 50);
    EXPECT_FALSE(called) << "a purchase that cannot be read is not handed on";
}
